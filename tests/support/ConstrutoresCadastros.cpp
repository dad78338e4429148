/*
 * Inserts salesperson and supplier rows through bound parameters and returns the code the database
 * gives each, passing an empty login or cnpj as no value.
 */
#include "tests/support/ConstrutoresCadastros.h"

namespace tulvar::test {

namespace {
// A default QVariant is invalid, which keeps a missing text distinct from an empty string.
QVariant nulo(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}
} // namespace

// The optional ucuserid is tested for presence, so a tied 0 is still bound as 0.
qint64 CriaVendedor(db::Connection& c, const QString& nome, const DadosVendedor& dados) {
    const db::Result r = c.exec(
        QStringLiteral("INSERT INTO vendedores (nome, login, gerente, ucuserid) VALUES (:n, :l, :g, :u) "
                       "RETURNING codigo"),
        {{QStringLiteral("n"), nome},
         {QStringLiteral("l"), nulo(dados.login)},
         {QStringLiteral("g"), dados.gerente ? QStringLiteral("S") : QStringLiteral("N")},
         {QStringLiteral("u"), dados.ucuserid ? QVariant(*dados.ucuserid) : QVariant()}});
    // 0 means no code came back.
    return r.integer(0, 0).value_or(0);
}

qint64 CriaFornecedor(db::Connection& c, const QString& nome, const QString& cnpj) {
    const db::Result r =
        c.exec(QStringLiteral("INSERT INTO fornecedores (nome, cnpj) VALUES (:n, :c) RETURNING codigo"),
               {{QStringLiteral("n"), nome}, {QStringLiteral("c"), nulo(cnpj)}});
    return r.integer(0, 0).value_or(0);
}

} // namespace tulvar::test
