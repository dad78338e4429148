/*
 * Prints the received accounts as a grouped text listing, by date of receipt or by customer.
 * LayoutDe supplies the titles, rule and column widths, while the kind stored in the Layout
 * selects the heading and the order of the row's fields. ImprimirListagemRecebidas shares the
 * banner and the page test with the open receivables listing and keeps two sums per group, two for
 * the whole listing and one of partial receipts. The rows must come ordered by the group column,
 * since a change in its text closes the group.
 */
#include "receivables/ListagensContasRecebidas.h"

#include "receivables/CamposListagem.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_texto.h"

namespace tulvar::receivables {

using print::TextPrinter;
using C = TCampoLinha;

namespace {

QString Texto(const db::Result& t, int i, const char* coluna) {
    return t.text(i, QLatin1String(coluna));
}

QString Data(const db::Result& t, int i, const char* coluna) {
    return DataDaLinha(t, i, QLatin1String(coluna));
}

Decimal Valor(const db::Result& t, int i, const char* coluna) {
    return t.decimalOr(i, QLatin1String(coluna));
}

// Where one listing differs from the other.
struct Layout {
    // Column compared between neighbouring rows to find the end of a group.
    const char* campoGrupo;
    QString cabecalhoGrupo(const db::Result& t, int i) const;
    QString titulos;
    QString regua;
    QList<TCampoLinha> detalhe(const db::Result& t, int i) const;
    // The widths of the two sums after the caption on the subtotal and total lines, and of the
    // partial sum after its caption.
    int subtotal, total, recebido, parcial;
    // Read by cabecalhoGrupo and detalhe, so it must match the titles and widths stored beside it.
    ListagemRecebidas tipo;
};

QString Layout::cabecalhoGrupo(const db::Result& t, int i) const {
    if (tipo == ListagemRecebidas::DataRecebimento)
        return QStringLiteral("Data Recebimento: ") + TextoAEsquerda(Data(t, i, "data_recebimento"), 10);
    return QStringLiteral("Código: ") + TextoAEsquerda(Texto(t, i, "codigo_cliente"), 11) +
           QStringLiteral("Cliente: ") + TextoAEsquerda(Texto(t, i, "nome_cliente"), 45);
}

QList<TCampoLinha> Layout::detalhe(const db::Result& t, int i) const {
    QList<TCampoLinha> l{C::L(Texto(t, i, "lancamento"), 11, true), C::L(Data(t, i, "emissao"), 11),
                         C::L(Data(t, i, "vencimento"), 11),
                         C::L(Texto(t, i, "documento") + QStringLiteral("/") + Texto(t, i, "abc"), 13, true)};
    const TCampoLinha valor = C::R(Dinheiro(Valor(t, i, "valor")), 14, true);
    // The group's own field is left to the heading or moved: by date the row carries the
    // customer's code and name before the value, by customer it carries the date of receipt after
    // it.
    if (tipo == ListagemRecebidas::DataRecebimento)
        l << C::L(Texto(t, i, "codigo_cliente"), 11, true) << C::L(Texto(t, i, "nome_cliente"), 46) << valor;
    else
        l << valor << C::T(QStringLiteral(" ")) << C::L(Data(t, i, "data_recebimento"), 16);
    // The one-character mark falls under the rule's last dash and is explained by the line at the
    // foot of the listing.
    l << C::R(Dinheiro(Valor(t, i, "valor_recebimento")), 15, true) << C::T(QStringLiteral(" "))
      << C::L(Texto(t, i, "parcial"), 1);
    return l;
}

// The four numbers fill subtotal, total, recebido and parcial in the order of their declaration;
// swapping two still builds but shifts the columns. By date the row's value ends at column 117,
// which is 10 + 107 on the subtotal line and 5 + 112 on the total line. The received value takes
// 15 more and ends at 132, which is also 30 + 102 for the partial sum.
Layout LayoutDe(ListagemRecebidas tipo) {
    if (tipo == ListagemRecebidas::DataRecebimento)
        return {"data_recebimento",
                QStringLiteral("Lançamento Emissão    Vencimento Documento    Código     Cliente        "
                               "                               Valor          Valor Recebido"),
                QStringLiteral("---------- ---------- ---------- ------------ ---------- "
                               "--------------------------------------------- -------------- "
                               "-------------- -"),
                107,
                112,
                15,
                102,
                tipo};
    // By customer the value ends at column 60, which is 10 + 50 and 5 + 55. The received value
    // ends at 60 + 1 + 16 + 15 = 92, hence 32 for its sum and 30 + 62 for the partial one.
    return {"codigo_cliente",
            QStringLiteral("Lançamento Emissão    Vencimento Documento    Valor          Data Recebimento "
                           "Valor Recebido"),
            QStringLiteral("---------- ---------- ---------- ------------ -------------- ---------------- "
                           "-------------- -"),
            50,
            55,
            32,
            62,
            tipo};
}

} // namespace

bool ImprimirListagemRecebidas(TextPrinter& printer, ListagemRecebidas tipo, const CabecalhoContas& cab,
                               const db::Result& tabela) {
    const Layout l = LayoutDe(tipo);
    parties::TListagemMatricial listagem(printer, BannerContas(cab, kUltimaLinhaRecebidas));
    const QString campo = QLatin1String(l.campoGrupo);

    if (!listagem.BeginDoc())
        return false;
    bool cabecalhoGrupo = true;
    // The partial sum has no group counterpart: it runs over all rows and is printed once at the
    // end.
    Decimal valorGrupo, recebidoGrupo, valorTotal, recebidoTotal, parcial;
    for (int i = 0; i < tabela.rows(); ++i) {
        // Comes back true at the top of a page even in mid-group, so the heading is repeated there
        // while the group's sums carry on.
        cabecalhoGrupo = AntesDaLinhaContas(listagem, cabecalhoGrupo, kUltimaLinhaRecebidas);
        if (cabecalhoGrupo) {
            printer.font().size = TextPrinter::FontSize::Default;
            printer.font().bold = true;
            printer.print(0, l.cabecalhoGrupo(tabela, i));
            printer.font().size = TextPrinter::FontSize::Condensed;
            printer.font().bold = false;
            printer.print(0, l.titulos);
            printer.print(0, l.regua);
            cabecalhoGrupo = false;
        }
        printer.print(0, LinhaCampos(l.detalhe(tabela, i)));
        printer.print(0, l.regua);
        valorGrupo += Valor(tabela, i, "valor");
        recebidoGrupo += Valor(tabela, i, "valor_recebimento");
        parcial += Valor(tabela, i, "valor_parcial");
        const bool ultima = i + 1 == tabela.rows();
        // The last row has no successor to compare with, so it is tested first and closes its
        // group by itself.
        if (ultima || tabela.text(i + 1, campo) != tabela.text(i, campo)) {
            printer.print(0, LinhaCampos({C::L(QStringLiteral("Sub-Total"), 10),
                                          C::R(Dinheiro(valorGrupo), l.subtotal, true),
                                          C::R(Dinheiro(recebidoGrupo), l.recebido, true)}));
            valorTotal += valorGrupo;
            recebidoTotal += recebidoGrupo;
            // Both group sums restart together, after they have been added to the totals.
            valorGrupo = recebidoGrupo = Decimal();
            cabecalhoGrupo = !ultima;
        }
    }
    // Reached with no rows as well, in which case the sums print as zero.
    printer.newLine();
    printer.print(0, LinhaCampos({C::L(QStringLiteral("Total"), 5), C::R(Dinheiro(valorTotal), l.total, true),
                                  C::R(Dinheiro(recebidoTotal), l.recebido, true)}));
    printer.print(0, LinhaCampos({C::L(QStringLiteral("* = Valor Recebido Parcial"), 30),
                                  C::R(Dinheiro(parcial), l.parcial, true)}));
    printer.newLine();
    // The listing closes in normal size and bold, with no footer text.
    printer.font().size = TextPrinter::FontSize::Default;
    printer.font().bold = true;
    // Ends the job on the printer itself, so every line has to be printed before this call.
    printer.endDoc(true);
    return true;
}

} // namespace tulvar::receivables
