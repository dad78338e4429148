#pragma once

// Fixtures of the two fiscal text files: a customer with a whole address (any column replaced or
// blanked), a service note with its values and lines, and the bytes of a written file. The
// settings store of the screens lives under a configuration folder of the test's own.

#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/NFSeTeste.h"
#include "tests/support/Registros.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QVariant>

namespace tulvar::test {

// A person with a valid CPF and every address column filled; `outras` win.
inline qint64 ClienteArquivoTexto(db::Connection& c, const QMap<QString, QVariant>& outras = {}) {
    QMap<QString, QVariant> col = {{QStringLiteral("nome"), QStringLiteral("MARIA SOUZA")},
                                   {QStringLiteral("pessoa"), QStringLiteral("F")},
                                   {QStringLiteral("cpf"), QStringLiteral("111.444.777-35")},
                                   {QStringLiteral("cnpj"), QString()},
                                   {QStringLiteral("tipo_endereco"), QStringLiteral("RUA")},
                                   {QStringLiteral("endereco"), QStringLiteral("RUA DAS FLORES 120 AP 3")},
                                   {QStringLiteral("numero"), QStringLiteral("120")},
                                   {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
                                   {QStringLiteral("nome_cidade"), QStringLiteral("BEBEDOURO")},
                                   {QStringLiteral("nome_estado"), QStringLiteral("SP")},
                                   {QStringLiteral("cep"), QStringLiteral("14700-000")},
                                   {QStringLiteral("email"), QStringLiteral("maria@example.com")}};
    for (auto it = outras.cbegin(); it != outras.cend(); ++it)
        col.insert(it.key(), it.value());
    return InsereCliente(c, col);
}

// A service note of `cliente` issued on `emissao`, with the values a computed note of 100,00 has
// (ISS 2,5 %, PIS 0,65 %, COFINS 3 %, IR 1,5 %) unless `outras` says otherwise.
inline qint64 NotaServicoArquivo(db::Connection& c, qint64 cliente, const QDate& emissao,
                                 const QList<LinhaNFSeTeste>& linhas,
                                 const QMap<QString, QVariant>& outras = {}) {
    QMap<QString, QVariant> col = {{QStringLiteral("codigo_cliente"), cliente},
                                   {QStringLiteral("emissao"), emissao},
                                   {QStringLiteral("iss_retido"), QStringLiteral("N")},
                                   {QStringLiteral("codigo_servico_municipio"), QStringLiteral("0107")},
                                   {QStringLiteral("valor_total_servicos"), QStringLiteral("100.00")},
                                   {QStringLiteral("valor_total_nfse"), QStringLiteral("100.00")},
                                   {QStringLiteral("valor_base_calculo"), QStringLiteral("100.00")},
                                   {QStringLiteral("aliquota_iss"), QStringLiteral("2.50")},
                                   {QStringLiteral("valor_iss"), QStringLiteral("2.50")},
                                   {QStringLiteral("pis"), QStringLiteral("0.65")},
                                   {QStringLiteral("cofins"), QStringLiteral("3.00")},
                                   {QStringLiteral("ir"), QStringLiteral("1.50")},
                                   {QStringLiteral("valor_pis"), QStringLiteral("0.65")},
                                   {QStringLiteral("valor_cofins"), QStringLiteral("3.00")},
                                   {QStringLiteral("valor_ir"), QStringLiteral("1.50")}};
    for (auto it = outras.cbegin(); it != outras.cend(); ++it)
        col.insert(it.key(), it.value());
    return InsereNotaServicoTeste(c, col, linhas);
}

inline QByteArray BytesArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

} // namespace tulvar::test
