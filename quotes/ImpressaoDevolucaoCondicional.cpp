/*
 * Builds and sends the slip of a consignment return. LeDadosDevolucao gathers the header, the
 * lines that came back and the lines still out; LinhasSlipDevolucao turns that data into text
 * lines without touching database or printer; ImprimirDevolucaoCondicional picks output and layout
 * from the printer code and sends the lines. The reading has to follow the update of the returned
 * quantities, because what is still out is computed from the stored rows at that moment.
 */
#include "quotes/ImpressaoDevolucaoCondicional.h"

#include "platform/core/Clock.h"
#include "pos/PuxaCondicionalVenda.h"
#include "quotes/TextoSlip.h"
#include "shell/funcoes_texto.h"

// The return slip: what came back (pieces and value) and what the customer still holds, with the
// consignment slip's settings, printers and most of its line formats.
namespace tulvar::quotes {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
using namespace slip;

// The texts that vary by layout; labels shared by the three layouts stay as literals in
// LinhasSlipDevolucao.
struct RotulosDevolucao {
    QString titulo, numero, emissao, endereco, devolvidas, restantes;
};

// The two quantity labels are 32 characters long in every layout, like the literal labels of the
// two totals, so the 14-wide figures after them end in the same column (32 + 14 = 46). A reworded
// label has to keep that length.
RotulosDevolucao RotulosDe(TLayoutSlip layout) {
    switch (layout) {
    case TLayoutSlip::Matricial:
        return {TextoAoCentro(S("Devolução De Condicional"), 28),
                S("N§ Lanc.: "),
                S("Emissão: "),
                S("Endereço: "),
                S("Quantidade Peças Devolvidas...: "),
                S("Quantidade Peças Restantes....: ")};
    // This set is spelled without accents, unlike the labels of the other two layouts.
    case TLayoutSlip::Bobina:
        return {TextoAoCentro(S("Devolucao De Condicional"), 24),
                S("No Lanc.: "),
                S("Emissao: "),
                S("Endereco: "),
                S("Quantidade Pecas Devolvidas...: "),
                S("Quantidade Pecas Restantes....: ")};
    case TLayoutSlip::Bruta:
        // Leaves the switch for the return below, which also gives the function a result on every
        // path.
        break;
    }
    return {TextoAoCentro(S("DEVOLUCAO DE CONDICIONAL"), kLargura),
            S("N§ Lanc.: "),
            S("Emissão: "),
            S("Endereço: "),
            S("Quantidade Peças Devolvidas...: "),
            S("Quantidade Peças Restantes....: ")};
}

} // namespace

// Takes the header from one consignment but the lines from `fechadas` and from the whole customer.
// An empty list throws before any query, since the first key is needed to find the header.
TDadosSlip LeDadosDevolucao(db::Connection& c, int estacao, qint64 cliente, const QList<qint64>& fechadas) {
    if (fechadas.isEmpty())
        throw Failure(S("Nenhuma linha devolvida para imprimir."));
    // The first key alone decides the header: if the closed lines belong to consignments 10 and
    // 12, in that order, the slip shows number 10 while its totals cover the lines of both. A key
    // without a row gives number 0.
    const db::Params p{{S("pPk"), fechadas.front()}};
    const qint64 numero =
        c.exec(S("SELECT numero FROM condicional2 WHERE pk = :pPk"), p).integer(0, 0).value_or(0);
    TSlipCondicional s = LeSlipCondicional(c, numero);
    // The consignment's own lines are dropped, keeping the header, and the closed ones are read in
    // the order of `fechadas`.
    s.linhas.clear();
    for (qint64 pk : fechadas) {
        const db::Result l = c.exec(S("SELECT * FROM condicional2 WHERE pk = :pPk"), {{S("pPk"), pk}});
        // A key whose row is gone is left out, so the slip still prints with the lines that were
        // found.
        if (l.isEmpty())
            continue;
        // The two credit-price fields stay empty because this slip totals cash values only.
        s.linhas.append({l.integer(0, S("codigo_produto")).value_or(0), l.text(0, S("nome_produto")),
                         l.text(0, S("un")), l.decimalOr(0, S("valor_un")), l.decimalOr(0, S("qtd")),
                         l.decimalOr(0, S("valor_total")), Decimal(), Decimal()});
    }
    // Called once `s` holds the returned lines, because the layout sums the lines of `d.slip` and
    // not those of the stored consignment.
    TDadosSlip d = LeDadosSlip(c, estacao, s);
    const db::Result r = pos::LinhasCondicional(c, cliente, std::nullopt);
    // The quantity kept here is what is still out, sold minus returned: `qtd` 5 with
    // `qtd_devolvida` 2 gives 3. The line total is left empty, as the stored one would cover the
    // full quantity; the layout multiplies again.
    for (int i = 0; i < r.rows(); ++i)
        d.restantes.append({r.integer(i, S("codigo_produto")).value_or(0), r.text(i, S("nome_produto")),
                            r.text(i, S("un")), r.decimalOr(i, S("valor_un")),
                            r.decimalOr(i, S("qtd")) - r.decimalOr(i, S("qtd_devolvida")), Decimal(),
                            Decimal(), Decimal()});
    return d;
}

// Returned goods appear only as two totals, while goods still out are listed line by line and then
// totalled. The order of the calls to `add` is the order on paper, blank lines included.
QList<TLinhaSlip> LinhasSlipDevolucao(TLayoutSlip layout, const TDadosSlip& d) {
    const RotulosDevolucao r = RotulosDe(layout);
    const TSlipCondicional& s = d.slip;
    const TClienteSlip& k = d.cliente;
    QList<TLinhaSlip> t;
    const auto add = [&t](const QString& texto, bool titulo = false) { t.append({texto, titulo}); };
    const QString a = Replicate(QStringLiteral("-"), kLargura);
    add(a);
    add(QString());
    add(TextoAoCentro(d.empresa, kLargura));
    add(QString());
    add(r.titulo, true);
    add(QString());
    add(TextoAoCentro(S("Sem Valor Fiscal"), kLargura));
    add(QString());
    // The two widths of a shared line add up to the 48 columns of the slip: 20 + 28 here, 25 + 23
    // for number and date, 28 + 20 for the telephones.
    add(L(S("Data: ") + Data(d.agora.date()), 20) +
        R(S("Hora: ") + d.agora.time().toString(QStringLiteral("hh:mm:ss")), 28));
    add(QString());
    add(L(r.numero + QString::number(s.numero), 25) + L(r.emissao + Data(s.emissao), 23));
    add(QString());
    add(L(S("Cliente: ") + s.codigo_cliente + S(" - ") + s.nome_cliente.trimmed(), kLargura));
    add(L(r.endereco + k.endereco.trimmed(), kLargura));
    add(L(S("Bairro: ") + k.bairro.trimmed(), kLargura));
    add(L(S("Fone Res: ") + k.telefone, 28) + L(S("Com: ") + k.telefone_empresa, 20));
    add(QString());
    add(a);
    add(QString());
    // Sums the stored line totals, not quantity times price, so the value agrees with what the
    // lines themselves carry.
    Decimal pecas(0, 2), valor(0, 2);
    for (const TLinhaSlipCondicional& l : s.linhas) {
        pecas += l.qtd;
        valor += l.valor_total;
    }
    add(r.devolvidas + R(Quantidade(pecas), 14));
    add(QString());
    add(S("Total Devolvido...............: ") + R(Dinheiro(valor), 14));
    add(QString());
    add(a);
    add(QString());
    add(TextoAoCentro(S("Produtos Restantes"), kLargura));
    add(a);
    Decimal restam(0, 2), restante(0, 2);
    for (const TLinhaSlipCondicional& l : d.restantes) {
        // Tested after rounding to two places, half to even: 0.004 and 0.005 both become 0.00 and
        // are skipped, as are negative remainders, while 0.01 is listed. Skipped lines do not
        // enter the totals either.
        if (l.qtd.rounded(2, Rounding::HalfEven) <= Decimal())
            continue;
        // Uses the remaining quantity: 3 pieces at 12.50 give 37.50, which goes both to the line
        // and to the total.
        const Decimal v = l.qtd * l.valor_un;
        add(L(QString::number(l.codigo_produto), 13) + S(" - ") + L(l.nome_produto, 32));
        add(R(Dinheiro(l.valor_un), 14) + S(" x ") + R(Quantidade(l.qtd), 10) + S(" = ") +
            R(Dinheiro(v), 14));
        restam += l.qtd;
        restante += v;
    }
    add(a);
    add(r.restantes + R(Quantidade(restam), 14));
    add(S("Total Restante................: ") + R(Dinheiro(restante), 14));
    add(QString());
    // The messages go as stored: neither trimmed nor cut to the slip's width.
    for (const QString& m : {d.parametros.mensagem1, d.parametros.mensagem2})
        if (!m.trimmed().isEmpty())
            add(m);
    // The raw layout ends with the blank line or the messages; the other two get a closing rule.
    if (layout != TLayoutSlip::Bruta) {
        add(QString());
        add(a);
    }
    return t;
}

// Output and layout are chosen together, so the lines sent carry the labels meant for that
// printer.
void ImprimirDevolucaoCondicional(const TDadosSlip& d) {
    const QString codigo = d.parametros.codigo();
    TSaidaSlip saida = TSaidaSlip::Nenhuma;
    TLayoutSlip layout = TLayoutSlip::Matricial;
    // Both codes go straight to the dot-matrix text, without the inkjet question that the
    // consignment slip asks for them.
    if (codigo == u"01" || codigo == u"03") {
        saida = TSaidaSlip::Matricial;
    } else if (codigo == u"02") {
        saida = TSaidaSlip::Bobina;
        layout = TLayoutSlip::Bobina;
    } else if (codigo == u"04") {
        saida = TSaidaSlip::Bruta;
        layout = TLayoutSlip::Bruta;
    } else {
        // Unknown codes, and the empty code of a station without a parameter row, end here
        // quietly.
        return;
    }
    TEnvioSlip e;
    e.linhas = LinhasSlipDevolucao(layout, d);
    e.brancoSoQuebra = true;
    e.corte = TEnvioSlip::Corte::Nenhum;
    EnviaSlipTexto(saida, d, e);
}

} // namespace tulvar::quotes
