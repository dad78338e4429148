#pragma once

#include "platform/db/Connection.h"

#include <QString>

class QComboBox;

// The city list of the report screens' state and city filter: emptied, then for a state its
// cities after a blank first line, enabled; disabled while no state is chosen. True when filled.
bool PreencheCidades(tulvar::db::Connection& c, const QString& estado, QComboBox* cidade);
