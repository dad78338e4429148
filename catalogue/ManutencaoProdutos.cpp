/*
 * Applies an edit of one grid cell to one product. The stored row is read first, the typed value
 * is then turned into the set of columns it affects, and the manager's consent and the register's
 * checks follow before the single write at the end. The map v holds what will be written, while
 * contexto carries the stored figures the checks and the save compare against. Every refusal
 * returns before GravaProduto, so nothing needs undoing.
 */
#include "catalogue/ManutencaoProdutos.h"

#include "catalogue/PrecosProduto.h"

using tulvar::Decimal;
namespace precos = tulvar::precos;

QString CampoManutencao(ColunaManutencao c) {
    switch (c) {
    case ColunaManutencao::Nome:
        return QStringLiteral("nome");
    case ColunaManutencao::Un:
        return QStringLiteral("un");
    case ColunaManutencao::Custo:
        return QStringLiteral("custo");
    case ColunaManutencao::Ml:
        return QStringLiteral("ml");
    case ColunaManutencao::PrecoVista:
        return QStringLiteral("preco_vista");
    case ColunaManutencao::Juros:
        return QStringLiteral("juros");
    case ColunaManutencao::PrecoPrazo:
        return QStringLiteral("preco_prazo");
    case ColunaManutencao::Aliquota:
        return QStringLiteral("aliquota");
    case ColunaManutencao::Estoque:
        return QStringLiteral("estoque");
    case ColunaManutencao::PontoPedido:
        return QStringLiteral("ponto_pedido");
    case ColunaManutencao::Fornecedor:
        return QStringLiteral("codigo_fornecedor");
    }
    return {};
}

namespace {
// An emptied cell arrives as an invalid variant and counts as a default Decimal, so clearing an
// amount stores a figure rather than null.
Decimal dec(const QVariant& v) {
    return v.isValid() && !v.isNull() ? v.value<Decimal>() : Decimal();
}
QVariant qv(const Decimal& d) {
    return QVariant::fromValue(d);
}
// These five columns depend on each other: a change to one recalculates others, and all five are
// then checked and saved together.
bool ePreco(ColunaManutencao c) {
    return c == ColunaManutencao::Custo || c == ColunaManutencao::Ml || c == ColunaManutencao::PrecoVista ||
           c == ColunaManutencao::Juros || c == ColunaManutencao::PrecoPrazo;
}
} // namespace

ResultadoManutencao AlteraProdutoManutencao(tulvar::db::Connection& conexao, qint64 codigo,
                                            ColunaManutencao coluna, const QVariant& valor,
                                            const ApoioManutencao& apoio) {
    const tulvar::db::Result r =
        conexao.exec(QStringLiteral("select nome, un, custo, ml, preco_vista, juros, preco_prazo, estoque "
                                    "from produtos where codigo = :pCod"),
                     {{QStringLiteral("pCod"), codigo}});
    if (r.isEmpty())
        return {false, QStringLiteral("Código Não Encontrado !")};
    Decimal custo = r.decimalOr(0, QStringLiteral("custo")), ml = r.decimalOr(0, QStringLiteral("ml")),
            vista = r.decimalOr(0, QStringLiteral("preco_vista")),
            juros = r.decimalOr(0, QStringLiteral("juros")),
            prazo = r.decimalOr(0, QStringLiteral("preco_prazo"));
    // Filled before the switch below, because that overwrites custo, vista and prazo. Built later,
    // it would hold the new prices as the old ones and the comparison would see no change.
    TContextoGravacao contexto;
    contexto.alterando = true;
    contexto.CodProd = QString::number(codigo);
    contexto.Estoque_ant = r.decimalOr(0, QStringLiteral("estoque"));
    contexto.altera_valor = vista;
    contexto.altera_valor2 = prazo;
    contexto.altera_valor3 = custo;

    TValoresProduto v;
    switch (coluna) {
    case ColunaManutencao::Nome:
    case ColunaManutencao::Un:
        v.insert(CampoManutencao(coluna), valor.toString().toUpper());
        break;
    case ColunaManutencao::Custo:
    case ColunaManutencao::Ml:
        (coluna == ColunaManutencao::Custo ? custo : ml) = dec(valor);
        // A typed cost or margin keeps the interest rate and moves both prices. The order matters:
        // the credit price is worked out from the cash price just computed.
        vista = precos::PrecoPorMargem(custo, ml);
        prazo = precos::PrazoPorJuros(vista, juros);
        break;
    case ColunaManutencao::PrecoVista:
    case ColunaManutencao::Juros:
        (coluna == ColunaManutencao::PrecoVista ? vista : juros) = dec(valor);
        // A typed cash price or interest rate keeps the cost, so the margin is what gives way. A
        // cash price that counts as zero, or a margin that cannot be worked out, gives a default
        // Decimal margin.
        ml = precos::ContaComoZero(vista) ? Decimal()
                                          : precos::MargemPorPreco(vista, custo).value_or(Decimal());
        prazo = precos::PrazoPorJuros(vista, juros);
        break;
    case ColunaManutencao::PrecoPrazo:
        prazo = dec(valor);
        // A typed credit price changes only the interest rate; cost, margin and cash price stay as
        // stored.
        juros = precos::JurosPorPrazo(prazo, vista);
        break;
    case ColunaManutencao::Aliquota: {
        const QString a = valor.toString().trimmed();
        // Only a rate that was actually typed is looked up. An emptied cell skips the query and
        // stores null.
        if (!a.isEmpty() &&
            conexao
                .exec(QStringLiteral("select aliquota from aliquotas where aliquota = :nAliq"),
                      {{QStringLiteral("nAliq"), a}})
                .isEmpty())
            return {false, QStringLiteral("Aliquota Não Encontrada !")};
        v.insert(QStringLiteral("aliquota"), a.isEmpty() ? QVariant() : QVariant(a));
        break;
    }
    case ColunaManutencao::Fornecedor: {
        const QString c = valor.toString().trimmed();
        // Code and name are cleared together, because the product row keeps its own copy of the
        // supplier's name.
        if (c.isEmpty()) {
            v.insert(QStringLiteral("codigo_fornecedor"), QVariant());
            v.insert(QStringLiteral("nome_fornecedor"), QVariant());
            break;
        }
        // Text that is not a number converts to 0, so the lookup then asks for supplier 0 and
        // normally ends in the refusal below.
        const tulvar::db::Result f =
            conexao.exec(QStringLiteral("select nome from fornecedores where codigo = :nCod"),
                         {{QStringLiteral("nCod"), c.toLongLong()}});
        if (f.isEmpty())
            return {false, QStringLiteral("Código Não Encontrado !")};
        v.insert(QStringLiteral("codigo_fornecedor"), c.toLongLong());
        v.insert(QStringLiteral("nome_fornecedor"), f.text(0, 0));
        break;
    }
    case ColunaManutencao::Estoque:
        v.insert(QStringLiteral("estoque"), qv(dec(valor)));
        break;
    case ColunaManutencao::PontoPedido:
        v.insert(QStringLiteral("ponto_pedido"), qv(dec(valor)));
        break;
    }
    // The save compares the row's stock with the stored one: an unchanged stock goes along.
    if (!v.contains(QStringLiteral("estoque")))
        v.insert(QStringLiteral("estoque"), qv(contexto.Estoque_ant));
    // The typed figure is compared by value with the stored one: typing 5 over a stock of 5 ends
    // here, with no consent asked and no message.
    const bool mudaEstoque = coluna == ColunaManutencao::Estoque && dec(valor) != contexto.Estoque_ant;
    if (coluna == ColunaManutencao::Estoque && !mudaEstoque)
        return {false, QString()}; // the stock as stored: nothing to write, no log row
    // All five go into the write, including those the edit did not move, so the row keeps one
    // consistent set of prices.
    if (ePreco(coluna)) {
        v.insert(QStringLiteral("custo"), qv(custo));
        v.insert(QStringLiteral("ml"), qv(ml));
        v.insert(QStringLiteral("preco_vista"), qv(vista));
        v.insert(QStringLiteral("juros"), qv(juros));
        v.insert(QStringLiteral("preco_prazo"), qv(prazo));
    }
    // The first setting asks for consent on any column, the second only for a stock that really
    // changes. Refused values and unchanged stock have already returned, so no manager is called
    // for them.
    const bool pedeGerente = apoio.parametros.pedir_senha_para_alterar ||
                             (mudaEstoque && apoio.parametros.pedir_gerente_alterar_estoque);
    // A missing callback counts as a refusal. The warning stays empty because the user has already
    // answered the login.
    if (pedeGerente && !(apoio.pedeGerente && apoio.pedeGerente()))
        return {false, QString()};
    // Name, unit, rate, supplier and reorder point skip the register's checks and go straight to
    // the save.
    if (ePreco(coluna) || mudaEstoque) {
        // The register's checks see the whole row as it would be saved.
        TValoresProduto completo = v;
        // A stock edit does not put the cost in v, so the checks get it through this copy. v
        // itself stays narrow, and the write does not touch the cost.
        if (!completo.contains(QStringLiteral("custo")))
            completo.insert(QStringLiteral("custo"), qv(custo));
        if (const auto falha =
                ChecaGravacaoProduto(conexao, completo, apoio.parametros, contexto, apoio.pedeJustificativa))
            return {false, falha->mensagem};
    }
    // Reached only after every refusal has been ruled out. The same contexto serves the checks and
    // the save, so both work from the same stored figures.
    GravaProduto(conexao, v, false, codigo, apoio.parametros, contexto, apoio.usuario);
    return {true, QString()};
}
