/*
 * Inserts single rows into the CFOP, tax profile and operation nature tables through bound
 * parameters. The two tables that number their own rows hand the generated code back through a
 * returning clause. A caller can pass that code on to the rows that refer to it.
 */
#include "tests/support/ConstrutoresFiscais.h"

namespace tulvar::test {

void CriaCfop(db::Connection& c, qint64 cfop, const QString& descricao) {
    c.exec(QStringLiteral("insert into cfop (cfop, descricao) values (:c, :d)"),
           {{QStringLiteral("c"), cfop}, {QStringLiteral("d"), descricao}});
}

// Each list's code is cut by the SQL from the first three characters of its description, so the
// two cannot disagree: "400 - NÃO TRIBUTADA" gives "400", while "07 - OPERAÇÃO ISENTA DA
// CONTRIBUIÇÃO" gives "07" and the blank after it. The rates are bound as text and cast to
// numeric, which keeps "18.00" exact; text that is not a number makes the insert fail.
qint64 CriaPerfilFiscal(db::Connection& c, qint64 cfop, const DadosPerfilFiscal& d) {
    const db::Result r = c.exec(
        QStringLiteral(
            "insert into configuracao_cfop (cfop, descricao_cfop, cst_icms, descricao_icms, cst_ipi, "
            "descricao_ipi, cst_pis, descricao_pis, cst_cofins, descricao_cofins, icms, ipi, pis, "
            "cofins, reducao, porc_subst, icms_subst, p_credsn) values (:cfop, :dc, left(:di, 3), :di, "
            "left(:dp, 3), :dp, left(:dpis, 3), :dpis, left(:dcof, 3), :dcof, cast(:icms as numeric), "
            "cast(:ipi as numeric), cast(:pis as numeric), cast(:cofins as numeric), cast(:red as numeric), "
            "cast(:ps as numeric), "
            "cast(:is as numeric), cast(:cred as numeric)) returning codigo"),
        {{QStringLiteral("cfop"), cfop},
         {QStringLiteral("dc"), d.descricaoCfop},
         {QStringLiteral("di"), d.descricaoIcms},
         {QStringLiteral("dp"), d.descricaoIpi},
         {QStringLiteral("dpis"), d.descricaoPis},
         {QStringLiteral("dcof"), d.descricaoCofins},
         {QStringLiteral("icms"), d.icms},
         {QStringLiteral("ipi"), d.ipi},
         {QStringLiteral("pis"), d.pis},
         {QStringLiteral("cofins"), d.cofins},
         {QStringLiteral("red"), d.reducao},
         {QStringLiteral("ps"), d.porcSubst},
         {QStringLiteral("is"), d.icmsSubst},
         {QStringLiteral("cred"), d.pCredsn}});
    // Falls back to 0 when the returned cell holds no integer.
    return r.integer(0, 0).value_or(0);
}

qint64 CriaNatureza(db::Connection& c, const QString& nome) {
    return c
        .exec(QStringLiteral("insert into natureza (nome) values (:n) returning codigo"),
              {{QStringLiteral("n"), nome}})
        .integer(0, 0)
        .value_or(0);
}

} // namespace tulvar::test
