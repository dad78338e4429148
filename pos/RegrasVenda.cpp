/*
 * Holds the stock check of a sale line, along with small lookups for the fiscal profile and the
 * mechanic. ParametrosEstoque gathers the settings, and verificaEstoqueEPontoPedido weighs the
 * stored line against the product's stock and speaks through the callbacks it receives. When a
 * line is refused, the check itself clears the row in the work table and reports by flags where
 * the focus belongs. The caller therefore has to reload what it shows after a refusal.
 */
#include "pos/RegrasVenda.h"

#include "pos/ReservaOrcamento.h"

namespace tulvar::pos {

const char* const kPontoPedido = "Produto em Ponto de Pedido!";
const char* const kSemEstoque = "Produto Sem Estoque!";
const char* const kPerguntaSemEstoque = "Produto Sem Estoque. Deseja Continuar ?";
const char* const kQtdSuperior = "Quantidade Superior a Disponível No Estoque";
const char* const kPerguntaQtdSuperior = "Quantidade Superior a Disponível No Estoque.Deseja Continuar ?";

// Cuts the extra places without rounding up: 1.239 with 2 places gives 1.23.
Decimal Trunca(int QtdCasas, const Decimal& Valor) {
    return Valor.rounded(QtdCasas, Rounding::Truncate);
}

TParametrosEstoque ParametrosEstoque(const TParametros& venda, const TParametros& produtos,
                                     bool AtivarAviso) {
    TParametrosEstoque p;
    // Trimmed here because the check compares these settings with exactly "S".
    p.PERMITIR_PRODUTO_SEM_ESTOQUE = venda.text(QStringLiteral("PERMITIR_PRODUTO_SEM_ESTOQUE")).trimmed();
    p.AVISAR_PONTO_PEDIDO = produtos.text(QStringLiteral("AVISAR_PONTO_PEDIDO")).trimmed();
    p.AVISAR_PRODUTO_SEM_ESTOQUE = produtos.text(QStringLiteral("AVISAR_PRODUTO_SEM_ESTOQUE")).trimmed();
    p.AtivarAviso = AtivarAviso;
    return p;
}

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// The row itself stays, with its key, ready for another product.
void LimpaItemVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk) {
    c.exec(
        QStringLiteral("UPDATE ") + t.sql(TabelaVenda::Vendas2) +
            QStringLiteral(" SET codigo_produto = NULL, nome_produto = NULL, un = NULL, valor_total = NULL, "
                           "valor_un = 0, qtd = 0 WHERE pk = :pPk"),
        {{QStringLiteral("pPk"), pk}});
}

// Product and unit price are kept, so only the quantity has to be entered again.
void LimpaQuantidadeVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk) {
    c.exec(QStringLiteral("UPDATE ") + t.sql(TabelaVenda::Vendas2) +
               QStringLiteral(" SET valor_total = NULL, qtd = NULL WHERE pk = :pPk"),
           {{QStringLiteral("pPk"), pk}});
}

// `verificado` tells whether stock was weighed at all. It stays false for a missing line, a line
// without a known product, and a quote line whose stock is already reserved.
TResultadoEstoque verificaEstoqueEPontoPedido(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                              const TParametrosEstoque& p, const TAvisosEstoque& avisos) {
    TResultadoEstoque r;
    const auto item =
        c.exec(QStringLiteral("SELECT codigo_produto, qtd, puxou_orcamento, pk_orcamentos2 FROM ") +
                   t.sql(TabelaVenda::Vendas2) + QStringLiteral(" WHERE pk = :pPk"),
               {{QStringLiteral("pPk"), pk}});
    if (item.rows() == 0)
        return r;
    const auto orc =
        c.exec(QStringLiteral("select retirar_estoque from parametros_orcamento where estacao = :nEst"),
               {{QStringLiteral("nEst"), t.estacao().toInt()}});
    // A station without a row in parametros_orcamento, or with no value there, counts as not
    // withdrawing stock.
    const bool retirar = orc.rows() > 0 && orc.flag(0, 0).value_or(false);
    // The reservation is looked up only for lines that came from a quote. Weighing such a line
    // again would set its quantity against stock already reduced for it.
    if (item.flag(0, QStringLiteral("puxou_orcamento")).value_or(false) &&
        OrcamentoReservouEstoque(c, item.integer(0, QStringLiteral("pk_orcamentos2")), retirar))
        return r;
    const auto codigo = item.integer(0, QStringLiteral("codigo_produto"));
    if (!codigo)
        return r;
    const auto produto = c.exec(QStringLiteral("select * from produtos where codigo = :nCod"),
                                {{QStringLiteral("nCod"), *codigo}});
    // A code that names no product is the item entry's to refuse; there is no stock to weigh.
    if (produto.rows() == 0)
        return r;
    r.verificado = true;
    const Decimal estoque = produto.decimalOr(0, QStringLiteral("estoque"));
    const Decimal qtd = item.decimalOr(0, QStringLiteral("qtd"));
    const Decimal zero;
    const bool permitir = p.PERMITIR_PRODUTO_SEM_ESTOQUE == u"S";
    const bool avisarSem = p.AVISAR_PRODUTO_SEM_ESTOQUE == u"S";

    // The test uses >=, so selling 5 of a stock of 5 gives the notice although the quantity is
    // still allowed. The notice alone changes nothing in the line, and with no stock it can be
    // followed by the warning below.
    if (qtd >= estoque && p.AVISAR_PONTO_PEDIDO == u"S" && p.AtivarAviso) {
        avisos.informacao(u8(kPontoPedido));
        r.focoGrade = true;
    }
    // With no stock, the product itself is refused. If sales without stock are permitted, the line
    // is cleared only when the question is enabled and answered No; if not permitted, it is
    // cleared without asking. With AtivarAviso off, neither happens and the line stays.
    if (estoque <= zero) {
        bool limpa = false;
        if (permitir && p.AtivarAviso) {
            if (avisarSem && !avisos.pergunta(u8(kPerguntaSemEstoque))) {
                avisos.aviso(u8(kSemEstoque));
                limpa = true;
            }
        } else if (p.AtivarAviso) {
            avisos.aviso(u8(kSemEstoque));
            limpa = true;
        }
        if (limpa) {
            LimpaItemVenda(c, t, pk);
            r.Focus_vi = true;
        }
    } else if (qtd > estoque) {
        // Some stock exists, so only the quantity is refused. With 3 in stock and 5 asked, the
        // line is cut unless sales without stock are permitted and the question is either disabled
        // or answered Yes. Short-circuiting means nobody is asked when permission is missing.
        const bool limpa = !permitir || (avisarSem && !avisos.pergunta(u8(kPerguntaQtdSuperior)));
        if (limpa) {
            avisos.aviso(u8(kQtdSuperior));
            LimpaQuantidadeVenda(c, t, pk);
            r.focoValorUn = true;
            r.Focus_Qtd = true;
        }
    }
    return r;
}

// Reuses the caller's parameter object: its query is replaced first and then opened, so whatever
// profile it was set to read before is given up.
void BuscaDadosPerfilFiscal(db::Connection& c, TParametros& perfil, qint64 codigoPerfil) {
    perfil.setSQL(QStringLiteral("select * from configuracao_cfop where codigo = :pCod"),
                  {{QStringLiteral("pCod"), codigoPerfil}});
    perfil.open(c);
}

std::optional<QString> NomeMecanico(db::Connection& c, qint64 codigo) {
    const auto r = c.exec(QStringLiteral("select nome from mecanico where codigo = :nCod"),
                          {{QStringLiteral("nCod"), codigo}});
    // nullopt means that no mechanic has this code.
    if (r.rows() == 0)
        return std::nullopt;
    return r.text(0, 0);
}

} // namespace tulvar::pos
