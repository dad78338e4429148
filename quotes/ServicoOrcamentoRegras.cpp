/*
 * Applies an edit of code or quantity to one service line of a quote. Both entry points read the
 * line afresh by pk, change it in memory, write it back and then have the quote totalled, in that
 * order, because the totalling is given the tables and the header but not the line.
 */
#include "quotes/ServicoOrcamentoRegras.h"

#include "pos/ItemVenda.h"
#include "quotes/ItemOrcamento.h"
#include "quotes/LinhaOrcamento.h"
#include "quotes/TotaisOrcamento.h"

namespace tulvar::quotes {

namespace {

// Throws Failure when the line is gone, so the callers can use the result without a check.
TServicoOrcamento Servico(db::Connection& c, const TTabelasOrcamento& t, qint64 pk) {
    auto s = LeServicoOrcamento(c, t, pk);
    if (!s)
        throw Failure(QStringLiteral("A linha do orçamento não existe mais."));
    return *s;
}

// Quantity goes back to 1, not 0, so a code entered next is priced for one unit. Nothing is
// written here; the caller stores the line.
void Esvazia(TServicoOrcamento& s) {
    s.codigo_servico.reset();
    s.nome_servico.clear();
    s.qtd = Decimal::fromInt(1);
    s.valor_un = Decimal();
    s.valor_total = Decimal();
}

} // namespace

bool EntraCodigoServico(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h, qint64 pk,
                        const QString& texto, const QString& ModoArredondar,
                        const std::function<void(const QString&)>& alerta) {
    TServicoOrcamento s = Servico(c, t, pk);
    const QString digitado = texto.trimmed();
    bool achou = false;
    if (digitado.isEmpty()) {
        Esvazia(s);
    } else {
        // Text that yields no code skips the query and is handled as a code that was not found.
        const std::optional<qint64> codigo = pos::CodigoProduto(digitado);
        db::Result r;
        if (codigo)
            r = c.exec(
                QStringLiteral("select nome, valor, custo, aliquota from servicos where codigo = :nCod"),
                {{QStringLiteral("nCod"), *codigo}});
        achou = codigo && r.rows() > 0;
        if (achou) {
            s.codigo_servico = codigo;
            s.nome_servico = r.text(0, QStringLiteral("nome"));
            s.valor_un = r.decimalOr(0, QStringLiteral("valor"));
            s.aliquota = r.text(0, QStringLiteral("aliquota")).trimmed();
            s.valor_total =
                TotalLinha(ModoArredondar, s.qtd.value_or(Decimal()) * *s.valor_un, s.valor_total);
        } else {
            Esvazia(s);
            // Stored before the alert, so the table already holds the emptied line while the
            // message is shown.
            GravaServicoOrcamento(c, t, s);
            alerta(QString::fromUtf8(pos::kCodigoNaoEncontrado));
        }
    }
    GravaServicoOrcamento(c, t, s);
    TotalizaOrcamentoGeral(c, t, h, ModoTotaliza::SoTotais);
    return achou;
}

void AlteraQtdServico(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h, qint64 pk,
                      const std::optional<Decimal>& valor, const QString& ModoArredondar) {
    TServicoOrcamento s = Servico(c, t, pk);
    // Only a missing quantity becomes 1; a typed 0 stays 0. With 3 units at 12.50, TotalLinha is
    // given 37.50, and a missing unit value counts as 0.
    s.qtd = valor.value_or(Decimal::fromInt(1));
    s.valor_total = TotalLinha(ModoArredondar, *s.qtd * s.valor_un.value_or(Decimal()), s.valor_total);
    GravaServicoOrcamento(c, t, s);
    TotalizaOrcamentoGeral(c, t, h, ModoTotaliza::SoTotais);
}

} // namespace tulvar::quotes
