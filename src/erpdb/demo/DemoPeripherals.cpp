// Demo rows of the workstation's peripherals.
#include "erpdb/demo/Demo.h"

#include "erpdb/Session.h"

namespace erpdb::demo {

void addPeripherals(Session&, const QString&) {}

}  // namespace erpdb::demo
