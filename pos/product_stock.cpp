#include "pos/product_stock.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

#include <QHash>

namespace vd {

}  // namespace vd
