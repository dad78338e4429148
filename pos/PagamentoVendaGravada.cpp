/*
 * Regenerates the installments, cards and cheques of a stored sale and writes them over the rows
 * that sale already has. The generating functions share one path: the plan is calculated from the
 * amounts and dates given, written under the sale's number and returned, so that the caller can
 * show what was stored. Cheque details follow in a second stage, where ChequeSemCadastro finds a
 * pending cheque and GravaCadastroCheque registers it. The boleto settings window is reached
 * through a function installed once for the whole process.
 */
#include "pos/PagamentoVendaGravada.h"

#include "pos/ChequesVenda.h"

namespace tulvar::pos {

namespace {
// Created on first use, so it can be installed even while other static objects are being built. It
// stays empty until then.
TConfiguraBoletoVenda& boletoInstalado() {
    static TConfiguraBoletoVenda f;
    return f;
}
} // namespace

void InstalaConfiguracaoBoletoVenda(TConfiguraBoletoVenda configura) {
    boletoInstalado() = std::move(configura);
}

// The function may be empty, and calling an empty std::function throws, so test it first. The
// reference follows a later installation.
const TConfiguraBoletoVenda& ConfiguracaoBoletoVenda() {
    return boletoInstalado();
}

Decimal DescontoItensVenda(db::Connection& c, int numero) {
    const auto r = c.exec(QStringLiteral("SELECT SUM(COALESCE(DESCONTO,0)) AS DESCONTO FROM VENDAS2 WHERE "
                                         "CODIGO_PRODUTO > 0 AND NUMERO = :pNumero"),
                          {{QStringLiteral("pNumero"), numero}});
    // A SUM over no matching items still returns one row, holding null; value_or turns that into
    // 0.00.
    return r.rows() ? r.decimal(0, 0).value_or(Decimal(0, 2)) : Decimal(0, 2);
}

TParcelamento GeraParcelasVendaGravada(db::Connection& c, int numero, const Decimal& total,
                                       const QList<int>& colunasPlano, const TRegrasParcelas& regras,
                                       const QDate& emissao, const QDate& hoje) {
    const TParcelamento p = CalculaParcelas(total, PrazosDescricao(colunasPlano), regras, emissao, hoje);
    GravaParcelasVenda(c, numero, p.parcelas);
    return p;
}

TParcelasCartao GeraCartoesVendaGravada(db::Connection& c, int numero, const Decimal& cartao, int n,
                                        const TTaxasBandeira& b, bool antecipa,
                                        const Decimal& taxaAntecipacao, const QDate& emissao,
                                        const QDate& hoje) {
    const TParcelasCartao p = ParcelasCartao(cartao, n, b, antecipa, taxaAntecipacao, emissao, hoje);
    GravaLinhasVenda(c, LinhasVendaGravada::Cartoes, numero, p.parcelas);
    return p;
}

QList<TParcelaCartao> GeraChequesVendaGravada(db::Connection& c, int numero, const Decimal& chequePre, int n,
                                              const QDate& emissao, const QDate& hoje) {
    const QList<TParcelaCartao> l = PlanoCheques(chequePre, n, emissao, hoje);
    GravaLinhasVenda(c, LinhasVendaGravada::Cheques, numero, l);
    return l;
}

// Goes through the same replacement as GeraChequesVendaGravada, so whichever of the two runs last
// decides the sale's cheques.
void ChequeEntradaVendaGravada(db::Connection& c, int numero, const Decimal& valor, const QDate& hoje) {
    GravaLinhasVenda(c, LinhasVendaGravada::Cheques, numero, {TParcelaCartao{hoje, valor}});
}

// Writing an empty set over the sale's rows leaves none.
void ApagaLinhasVendaGravada(db::Connection& c, LinhasVendaGravada linhas, int numero) {
    GravaLinhasVenda(c, linhas, numero, {});
}

// Takes the lowest pk still marked N. GravaCadastroCheque marks it S, so calling the two in turn
// walks through the cheques until nothing is returned.
std::optional<qint64> ChequeSemCadastro(db::Connection& c, int numero) {
    const auto r = c.exec(
        QStringLiteral("SELECT PK FROM vendas5 WHERE DADOS = 'N' and numero = :pNumero ORDER BY pk LIMIT 1"),
        {{QStringLiteral("pNumero"), numero}});
    return r.rows() ? r.integer(0, 0) : std::nullopt;
}

void GravaCadastroCheque(db::Connection& c, qint64 pkVendas5, const QMap<QString, QVariant>& campos) {
    QStringList colunas{QStringLiteral("vencimento"), QStringLiteral("valor")};
    for (int i = 0; i < kNColunasRegistroCheque; ++i)
        colunas << QString::fromLatin1(kColunasRegistroCheque[i]);
    QStringList valores;
    db::Params p;
    for (int i = 0; i < colunas.size(); ++i) {
        const QString& coluna = colunas.at(i);
        // Names and values are numbered alike: vencimento is bound as p0, valor as p1, and the
        // registration columns follow. A key of campos that differs from the column name, even in
        // case, is not found and its column is written as null.
        valores << QStringLiteral(":p") + QString::number(i);
        p.append({QStringLiteral("p") + QString::number(i), campos.value(coluna)});
    }
    // Both statements stand or fall together. A cheque row stored without its mark would leave the
    // cheque pending, and registering it again would add a second row.
    db::Transaction t(c, db::Isolation::ReadCommitted);
    c.exec(QStringLiteral("INSERT INTO CHEQUE (") + colunas.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QStringLiteral(")"),
           p);
    c.exec(QStringLiteral("UPDATE vendas5 SET dados = 'S' WHERE pk = :pPk"),
           {{QStringLiteral("pPk"), pkVendas5}});
    t.commit();
}

} // namespace tulvar::pos
