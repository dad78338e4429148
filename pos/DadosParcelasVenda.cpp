#include "pos/DadosParcelasVenda.h"

namespace tulvar::pos {

namespace {
constexpr int kPrazos = 36;
const Decimal kZero = Decimal(0, 2);
} // namespace

std::optional<QList<int>> PrazosPlano(db::Connection& c, const QString& descricao) {
    const auto r = c.exec(QStringLiteral("SELECT * FROM parcelas WHERE upper(descricao) = upper(:pDesc) "
                                         "ORDER BY descricao LIMIT 1"),
                          {{QStringLiteral("pDesc"), descricao}});
    if (r.rows() == 0)
        return std::nullopt;
    QList<int> prazos;
    for (int i = 1; i <= kPrazos; ++i) {
        const QString coluna = QStringLiteral("parc") + QString::number(i);
        const int col = r.column(coluna);
        prazos << (col < 0 ? 0 : int(r.decimal(0, col).value_or(kZero).toInt64()));
    }
    return prazos;
}

void GravaParcelas(db::Connection& c, const TTabelasVenda& t, const QList<TParcela>& parcelas) {
    c.exec(QStringLiteral("DELETE FROM ") + t.sql(TabelaVenda::Vendas3));
    for (const TParcela& p : parcelas)
        c.exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaVenda::Vendas3) +
                   QStringLiteral(" (vencimento, valor, numero_parcela) VALUES (:pVenc, :pValor, :pNum)"),
               {{QStringLiteral("pVenc"), p.vencimento},
                {QStringLiteral("pValor"), QVariant::fromValue(p.valor)},
                {QStringLiteral("pNum"), p.numero}});
}

void GravaLinhas(db::Connection& c, const QString& tabela, const QList<TParcelaCartao>& linhas) {
    c.exec(QStringLiteral("DELETE FROM ") + tabela);
    for (const TParcelaCartao& p : linhas)
        c.exec(QStringLiteral("INSERT INTO ") + tabela +
                   QStringLiteral(" (vencimento, valor) VALUES (:pVenc, :pValor)"),
               {{QStringLiteral("pVenc"), p.vencimento},
                {QStringLiteral("pValor"), QVariant::fromValue(p.valor)}});
}

QList<TLinhaTrabalho> LeLinhas(db::Connection& c, const QString& tabela) {
    const auto r = c.exec(QStringLiteral("SELECT pk, vencimento, valor FROM ") + tabela +
                          QStringLiteral(" ORDER BY pk"));
    QList<TLinhaTrabalho> l;
    for (int i = 0; i < r.rows(); ++i)
        l << TLinhaTrabalho{r.integer(i, 0).value_or(0), r.date(i, 1).value_or(QDate()),
                            r.decimal(i, 2).value_or(kZero)};
    return l;
}

void GravaValor(db::Connection& c, const QString& tabela, qint64 pk, const Decimal& valor) {
    c.exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET valor = :pValor WHERE pk = :pPk"),
           {{QStringLiteral("pValor"), QVariant::fromValue(valor)}, {QStringLiteral("pPk"), pk}});
}

void GravaVencimento(db::Connection& c, const QString& tabela, qint64 pk, const QDate& vencimento) {
    c.exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET vencimento = :pVenc WHERE pk = :pPk"),
           {{QStringLiteral("pVenc"), vencimento}, {QStringLiteral("pPk"), pk}});
}

bool RedistribuiLinhas(db::Connection& c, const QString& tabela, qint64 pk, const Decimal& novo) {
    const QList<TLinhaTrabalho> linhas = LeLinhas(c, tabela);
    QList<Decimal> valores;
    int atual = -1;
    for (int i = 0; i < linhas.size(); ++i) {
        valores << linhas[i].valor;
        if (linhas[i].pk == pk)
            atual = i;
    }
    const std::optional<QList<Decimal>> novos = Redistribui(valores, atual, novo);
    if (!novos)
        return false;
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    for (int i = 0; i < linhas.size(); ++i)
        if ((*novos)[i] != linhas[i].valor || i == atual)
            GravaValor(c, tabela, linhas[i].pk, (*novos)[i]);
    tr.commit();
    return true;
}

void GravaLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela,
                 const QList<TParcelaCartao>& linhas) {
    GravaLinhas(c, t.sql(tabela), linhas);
}

QList<TLinhaTrabalho> LeLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela) {
    return LeLinhas(c, t.sql(tabela));
}

void GravaValor(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                const Decimal& valor) {
    GravaValor(c, t.sql(tabela), pk, valor);
}

void GravaVencimento(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                     const QDate& vencimento) {
    GravaVencimento(c, t.sql(tabela), pk, vencimento);
}

bool RedistribuiLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                       const Decimal& novo) {
    return RedistribuiLinhas(c, t.sql(tabela), pk, novo);
}

int ParcelasVencendoEm(db::Connection& c, const TTabelasVenda& t, const QDate& dia) {
    return int(c.exec(QStringLiteral("SELECT COUNT(*) FROM ") + t.sql(TabelaVenda::Vendas3) +
                          QStringLiteral(" WHERE vencimento = :pDia"),
                      {{QStringLiteral("pDia"), dia}})
                   .integer(0, 0)
                   .value_or(0));
}

} // namespace tulvar::pos
