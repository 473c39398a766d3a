/*
 * Checks rewriteLoaderIniPort, which takes the loader settings file's bytes and the port box text
 * and returns an action plus new bytes. Every line starting exactly with "Port=COM" and digits is
 * rewritten to the box's port. Line ends become CRLF, leading empty lines are dropped, and other
 * lines and bytes are copied as they are. Keep comes back when the port line or the box is
 * unreadable or out of range, and Remove comes back for an empty file.
 */
#include "settings/loader_ini.h"

#include <gtest/gtest.h>

using namespace talvo;

namespace {

using A = LoaderIniUpdate::Action;

// bytes is the expected output and is only checked when action is Write.
struct IniCase {
    const char* what;
    QByteArray content;
    QString port;
    A action;
    QByteArray bytes;
};

TEST(LoaderIni, PortLineFollowsThePortBox)
{
    // Write is returned even when nothing changes ("same port"). The box text 3.4 is taken as port
    // 3. Lowercase "port=" and "PORT=" lines are copied and not treated as port lines. With no
    // port line, even an empty box yields Write.
    const IniCase cases[] = {
        {"same port", "Port=COM3\r\n", "3", A::Write, "Port=COM3\r\n"},
        {"same port, leading zero", "Port=COM03\r\n", "3", A::Write, "Port=COM03\r\n"},
        {"other port", "Port=COM3\r\n", "12", A::Write, "Port=COM12\r\n"},
        {"port in the middle", "[Loader]\r\nPort=COM3\r\nBaud=115200\r\n", "5", A::Write,
         "[Loader]\r\nPort=COM5\r\nBaud=115200\r\n"},
        {"no port line", "[Loader]\r\nBaud=115200", "12", A::Write, "[Loader]\r\nBaud=115200\r\n"},
        {"empty lines first are dropped", "\r\n\r\n[Loader]\r\n\r\nPort=COM3", "5", A::Write,
         "[Loader]\r\n\r\nPort=COM5\r\n"},
        {"another Port key copied", "PortDelay=5\r\nPort=COM3\r\n", "4", A::Write, "PortDelay=5\r\nPort=COM4\r\n"},
        {"case counts", "port=COM3\r\nPORT=COM3\r\n", "4", A::Write, "port=COM3\r\nPORT=COM3\r\n"},
        {"blank after COM", "Port=COM 3\r\n", "3", A::Write, "Port=COM 3\r\n"},
        {"box with decimals", "Port=COM3\r\n", "3.4", A::Write, "Port=COM3\r\n"},
        {"two port lines", "Port=COM1\r\nx\r\nPort=COM2\r\n", "5", A::Write, "Port=COM5\r\nx\r\nPort=COM5\r\n"},
        {"LF and CR line ends", "a\nPort=COM1\rb\n", "2", A::Write, "a\r\nPort=COM2\r\nb\r\n"},
        {"other bytes kept", "Name=\xE9t\xE9\x80\r\nPort=COM1\r\n", "7", A::Write, "Name=\xE9t\xE9\x80\r\nPort=COM7\r\n"},
        {"only empty lines", "\r\n\r\n", "7", A::Write, "\r\n"},
        {"empty file", "", "3", A::Remove, ""},
        {"port without number", "Port=COMx\r\n", "4", A::Keep, ""},
        {"short port line", "Port=COM\r\n", "4", A::Keep, ""},
        {"empty box", "Port=COM3\r\n", "", A::Keep, ""},
        {"box not a number", "Port=COM3\r\n", "abc", A::Keep, ""},
        {"box port 0", "Port=COM3\r\n", "0", A::Keep, ""},
        {"box port 41", "Port=COM3\r\n", "41", A::Keep, ""},
        {"box huge", "Port=COM3\r\n", QString(10000, QLatin1Char('9')), A::Keep, ""},
        {"empty box, no port line", "[Loader]\r\n", "", A::Write, "[Loader]\r\n"},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LoaderIniUpdate u = rewriteLoaderIniPort(c.content, c.port);
        // Both actions are compared as int so a mismatch prints as a plain number.
        EXPECT_EQ(int(u.action), int(c.action));
        // Keep and Remove cases carry empty bytes, which are never compared.
        if (c.action == A::Write) {
            EXPECT_EQ(u.bytes, c.bytes);
        }
    }
}

} // namespace
