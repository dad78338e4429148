#pragma once

// Rows of the fiscal code tables for the tests of the NF-e registers and reports: CFOP codes,
// tax profiles, operation natures. Values are bound as parameters.

#include "platform/db/Connection.h"

#include <QString>

namespace tulvar::test {

void CriaCfop(db::Connection& c, qint64 cfop, const QString& descricao);

// A tax profile of the CFOP; the codes and descriptions of the four lists and the rates (exact
// decimals as text, "18.00") default to an untaxed sale.
struct DadosPerfilFiscal {
    QString descricaoCfop;
    QString descricaoIcms = QStringLiteral("400 - NÃO TRIBUTADA");
    QString descricaoIpi = QStringLiteral("99 - OUTRAS SAÍDAS");
    QString descricaoPis = QStringLiteral("07 - OPERAÇÃO ISENTA DA CONTRIBUIÇÃO");
    QString descricaoCofins = QStringLiteral("07 - OPERAÇÃO ISENTA DA CONTRIBUIÇÃO");
    QString icms = QStringLiteral("0"), ipi = QStringLiteral("0"), pis = QStringLiteral("0"),
            cofins = QStringLiteral("0");
    QString reducao = QStringLiteral("0"), porcSubst = QStringLiteral("0"), icmsSubst = QStringLiteral("0"),
            pCredsn = QStringLiteral("0");
};
// Answers the profile's `codigo`; a code of each list is the leading characters of its entry.
qint64 CriaPerfilFiscal(db::Connection& c, qint64 cfop, const DadosPerfilFiscal& dados = {});

qint64 CriaNatureza(db::Connection& c, const QString& nome);

} // namespace tulvar::test
