/*
 * Brings a workshop order or an optical order into the work tables of the sale. `PuxaOrdemServico`
 * checks the customer, the choice and the state of the order before it asks, then writes the
 * advance, the parts and the services, with the stock walk between the last two.
 * `CarregaProdutosOSOtica` works the other way round: the item entry fills each line from the
 * product code, and the order's price and quantity are then written over it. The order tables are
 * only read.
 */
#include "pos/PuxaOSVenda.h"

#include "pos/InicioVenda.h"
#include "pos/LinhaVenda.h"
#include "pos/TotaisVenda.h"

namespace tulvar::pos {

const char* const kSemOS = "Este Cliente Não Possui Ordem de Serviço !";
const char* const kSemOSConcluida = "Este Cliente Não Possui Ordem de Serviço Concluida !";
const char* const kOSNaoConcluida = "Ordem de Serviço não concluida!!!";
const char* const kPerguntaOS = "Deseja Realmente Puxar Os Produtos Da Ordem de Serviço ?";
const char* const kOSOticaNaoEncontrada = "OS não Encontrando!";

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// The join leaves out lines whose product is not in the register: there is no stock to compare, so
// they stay without a question.
bool RetiraItensSemEstoque(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v,
                           const TDialogosPuxada& d) {
    // The lines are read once: a deleted line does not hide the one after it.
    const auto linhas =
        c.exec(QStringLiteral("SELECT w.pk, w.codigo_produto, w.nome_produto, p.estoque FROM ") +
               t.sql(TabelaVenda::Vendas2) +
               QStringLiteral(" w JOIN produtos p ON p.codigo = w.codigo_produto "
                              "WHERE w.codigo_produto IS NOT NULL ORDER BY w.pk"));
    bool retirou = false;
    for (int i = 0; i < linhas.rows(); ++i) {
        const Decimal estoque = linhas.decimalOr(i, QStringLiteral("estoque"));
        // The fraction is cut off before the comparison: a stock of 0.9 becomes 0 and is asked
        // about, 1.5 becomes 1 and passes.
        if (Trunca(0, estoque) >= Decimal::fromInt(1))
            continue;
        const QString texto = QStringLiteral("Produto ") + linhas.text(i, QStringLiteral("codigo_produto")) +
                              QStringLiteral(" - ") + linhas.text(i, QStringLiteral("nome_produto")) +
                              QStringLiteral(" está sem estoque! Permitir Produto? ");
        if (d.pergunta(texto))
            continue;
        ExcluiLinhaVenda(c, t, linhas.integerOr(i, QStringLiteral("pk"), 0));
        // Totalled after each deletion and not once at the end, so the sale is up to date while
        // the next question is on the screen.
        TotalizaVenda(c, t, v.tipoNegocio, v.numeroMesa);
        retirou = true;
    }
    return retirou;
}

TResultadoOS PuxaOrdemServico(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v,
                              bool semEstoque, const std::function<std::optional<qint64>()>& escolhe,
                              const TDialogosPuxada& d) {
    TResultadoOS r;
    if (!v.codigoCliente) {
        d.informacao(S(kClienteNaoInformado));
        r.semCliente = true;
        return r;
    }
    const auto numero = escolhe();
    if (!numero) {
        d.alerta(S(kOperacaoCancelada));
        return r;
    }
    // Kept before the order is looked at, so a refusal below still leaves the number in the
    // result; `puxou` tells whether anything was pulled.
    r.NUMERO_OS = int(*numero);
    const db::Params pNum = {{QStringLiteral("wN"), *numero}};
    const auto os = c.exec(QStringLiteral("SELECT * FROM os1 WHERE numero = :wN ORDER BY numero"), pNum);
    if (os.rows() == 0) {
        d.informacao(S(kSemOS));
        d.informacao(S(kSemOSConcluida));
        return r;
    }
    // Only "N" stops the pull here; other values go on to the question.
    if (os.text(0, QStringLiteral("lancado")).trimmed() == u"N") {
        d.alerta(S(kOSNaoConcluida));
        return r;
    }
    if (!d.pergunta(S(kPerguntaOS)))
        return r;
    r.puxou = true;
    // The advance is what was paid in cash plus card: 50.00 and 30.00 give 80.00. It replaces the
    // header's `adiantamento` and is not added to it.
    GravaCabecalhoPuxado(
        c, t,
        {{QStringLiteral("adiantamento"), QVariant::fromValue(os.decimalOr(0, QStringLiteral("dinheiro")) +
                                                              os.decimalOr(0, QStringLiteral("cartao")))}});

    const auto pecas = c.exec(QStringLiteral("SELECT * FROM os2 WHERE numero = :wN ORDER BY pk"), pNum);
    // Parts come in at the order's cash price and cash total, whatever the type of the sale; the
    // totals are copied, not worked out again.
    for (int i = 0; i < pecas.rows(); ++i) {
        auto f = [&](const char* col) { return ValorFonte(pecas, i, QLatin1String(col)); };
        InsereLinhaPuxada(c, t, TabelaVenda::Vendas2,
                          {{QStringLiteral("codigo_produto"), f("codigo_produto")},
                           {QStringLiteral("nome_produto"), f("nome_produto")},
                           {QStringLiteral("un"), f("un")},
                           {QStringLiteral("valor_un"), f("valor_un_vista")},
                           {QStringLiteral("qtd"), f("qtd")},
                           {QStringLiteral("valor_total"), f("valor_total_vista")},
                           {QStringLiteral("custo_un"), f("custo_un")},
                           {QStringLiteral("aliquota"), f("aliquota")}});
        r.OS_ATIVA = true;
    }
    // Placed after the parts so that they are in `Vendas2` when it is walked. Services go to
    // `Vendas6`, which the walk does not read.
    if (semEstoque)
        RetiraItensSemEstoque(c, t, v, d);

    const auto servicos = c.exec(QStringLiteral("SELECT * FROM os3 WHERE numero = :wN ORDER BY pk"), pNum);
    for (int i = 0; i < servicos.rows(); ++i) {
        r.OS_ATIVA = true;
        // A service row whose code is null, zero or negative is not written to the sale.
        if (servicos.integerOr(i, QStringLiteral("codigo_servico"), 0) <= 0)
            continue;
        auto f = [&](const char* col) { return ValorFonte(servicos, i, QLatin1String(col)); };
        // The order has one value for each service, so the quantity is fixed at 1 and the total
        // equals the unit value.
        InsereLinhaPuxada(c, t, TabelaVenda::Vendas6,
                          {{QStringLiteral("codigo_servico"), f("codigo_servico")},
                           {QStringLiteral("servico"), f("nome_servico")},
                           {QStringLiteral("valor"), f("valor_servico")},
                           {QStringLiteral("qtd"), 1},
                           {QStringLiteral("valor_total"), f("valor_servico")}});
    }
    return r;
}

bool CarregaProdutosOSOtica(db::Connection& c, const TTabelasVenda& t, qint64 codigo,
                            const TDialogosPuxada& d) {
    if (codigo <= 0)
        return false;
    const auto os =
        c.exec(QStringLiteral("select * from os where codigo = :Cod"), {{QStringLiteral("Cod"), codigo}});
    if (os.rows() == 0) {
        d.alerta(S(kOSOticaNaoEncontrada));
        return false;
    }
    db::Params h;
    // The header is written before the first line, so the item entry below runs with the order's
    // customer and seller already in place. A null in the order clears the header's field.
    for (const char* col : {"codigo_vendedor", "nome_vendedor", "codigo_cliente", "nome_cliente"})
        h.append({QLatin1String(col), ValorFonte(os, 0, QLatin1String(col))});
    GravaCabecalhoPuxado(c, t, h);
    for (int slot = 1; slot <= 6; ++slot) {
        // Slot 1 has unnumbered names, except its quantity and total.
        const QString n = slot == 1 ? QString() : QString::number(slot);
        // Slot 1 reads `produtos`, `codigo_produtos`, `custo`, `qtd1` and `valor1`; slot 2 reads
        // `produtos2`, `codigo_produtos2`, `custo2`, `qtd2` and `valor2`.
        const QString s = QString::number(slot);
        // An empty slot is passed over and does not end the loop: slot 3 is still read when slot 2
        // is blank.
        if (os.text(0, QStringLiteral("produtos") + n).trimmed().isEmpty())
            continue;
        // The row has to exist first, because the item entry works on a line by its key.
        const qint64 pk = IncluiLinhaProduto(c, t);
        d.entraCodigo(pk, os.text(0, QStringLiteral("codigo_produtos") + n).trimmed());
        // Read back after the entry to pick up what it stored, so that the save below does not
        // undo it. If the line is no longer there, the slot is skipped.
        auto l = LeLinhaVenda(c, t, pk);
        if (!l)
            continue;
        // The order's `custo` columns supply the unit price of the sale line, not its cost.
        const Decimal preco = os.decimalOr(0, QStringLiteral("custo") + n);
        const Decimal qtd = os.decimalOr(0, QStringLiteral("qtd") + s);
        const Decimal total = os.decimalOr(0, QStringLiteral("valor") + s);
        l->valor_un = preco;
        l->qtd = qtd;
        // A total above zero in the order wins over the calculation. With a price of 120.00, a
        // quantity of 2 and no total, the line gets 240.00.
        l->valor_total = total > Decimal() ? total : preco * qtd;
        // Slots 2 to 6 go in with a zero discount; slot 1 keeps the one the item entry left on the
        // line.
        if (slot > 1)
            l->desconto = Decimal();
        GravaLinhaVenda(c, t, *l);
    }
    return true;
}

} // namespace tulvar::pos
