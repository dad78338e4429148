#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <optional>

namespace tulvar::test {

// A salesperson row as the registers and the sale read it.
struct DadosVendedor {
    QString login;
    bool gerente = false;
    std::optional<int> ucuserid; // the tied login of the user/permission component
};
qint64 CriaVendedor(db::Connection& c, const QString& nome, const DadosVendedor& dados = {});

// A supplier row; `cnpj` as it is stored (typed through the register's mask, or bare digits).
qint64 CriaFornecedor(db::Connection& c, const QString& nome, const QString& cnpj = QString());

} // namespace tulvar::test
