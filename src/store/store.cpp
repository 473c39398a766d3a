/*
 * Builds the store's parts in one place; each member is constructed on the database and on the
 * parts declared before it.
 */
#include "store.h"

namespace talvo {

Store::Store(SettingsModel& model, const Services& services, StoreHost& host)
    : database_(services, host),
      schema_(database_, services, host),
      settings_(database_, model, schema_, services, host),
      pickLists_(database_, schema_, services, host),
      pathFile_(database_, model)
{
}

} // namespace talvo
