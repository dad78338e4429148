/*
 * Prints the open receivables as grouped text listings, with one loop for all three kinds.
 * LayoutDe picks a Layout, which holds the group column and the functions that write the heading,
 * row, subtotal and total; ImprimirListagemContas walks the rows, calls them and keeps the sums.
 * Before each row AntesDaLinhaContas lets the frame feed the page and tells whether the heading is
 * due. The rows must arrive ordered by the group column, because a group ends wherever that
 * column's text changes.
 */
#include "receivables/ListagensContasReceber.h"

#include "parties/ListagemMatricial.h"
#include "receivables/CamposListagem.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_texto.h"

namespace tulvar::receivables {

using print::TextPrinter;
using C = TCampoLinha;

namespace {

// The dashes must keep step with the field widths used in the row: a field of 11 is 10 dashes and
// a blank, one of 13 is 12 dashes and a blank.
const QString kReguaVencimento =
    QStringLiteral("---------- ---------- ------------ ---------- "
                   "--------------------------------------------- -------------- "
                   "--------------- ---------------");
const QString kReguaCliente = QStringLiteral("---------- ---------- ---------- ------------ --------------");

QString Texto(const db::Result& t, int i, const char* coluna) {
    return t.text(i, QLatin1String(coluna));
}

QString Data(const db::Result& t, int i, const char* coluna) {
    return DataDaLinha(t, i, QLatin1String(coluna));
}

QString Documento(const db::Result& t, int i) {
    return Texto(t, i, "documento") + QStringLiteral("/") + Texto(t, i, "abc");
}

// One listing's own lines; the run and the page frame are shared.
struct Layout {
    // Column of the result whose change from one row to the next closes the group.
    const char* campoGrupo;
    // The group header printed at a group's first row and at the top of every page.
    std::function<void(TextPrinter&, const db::Result&, int)> cabecalhoGrupo;
    // The row's lines.
    std::function<void(TextPrinter&, const db::Result&, int)> linha;
    // The subtotal line and what follows it, for the group whose last row is given.
    std::function<void(TextPrinter&, const db::Result&, int, const Decimal&)> fechaGrupo;
    // Returns the text instead of printing it, so the run can put its blank line first.
    std::function<QString(const Decimal&)> total;
};

// Prints nothing for a blank message, not even an empty line, so the number of lines per row
// varies.
void Mensagem(TextPrinter& p, const db::Result& t, int i) {
    const QString m = Texto(t, i, "receber");
    if (!m.trimmed().isEmpty())
        p.print(0, TextoAEsquerda(m, 50));
}

void TitulosCliente(TextPrinter& p, const db::Result& t, int i) {
    p.print(0, QStringLiteral("Código: ") + TextoAEsquerda(Texto(t, i, "codigo_cliente"), 11) +
                   QStringLiteral("Cliente: ") + TextoAEsquerda(Texto(t, i, "nome_cliente"), 46) +
                   QStringLiteral("Telefone Res.: ") + TextoAEsquerda(Texto(t, i, "telefone"), 16) +
                   QStringLiteral("Telefone Com.: ") + TextoAEsquerda(Texto(t, i, "telefone_empresa"), 15));
}

void LinhaCliente(TextPrinter& p, const db::Result& t, int i) {
    p.print(0, LinhaCampos({C::L(Texto(t, i, "lancamento"), 11, true), C::L(Data(t, i, "emissao"), 11),
                            C::L(Data(t, i, "vencimento"), 11), C::L(Documento(t, i), 13, true),
                            C::R(Dinheiro(t.decimalOr(i, QStringLiteral("valor"))), 14, true)}));
    p.print(0, kReguaCliente);
}

// The message comes from the group's last row and is printed once for the customer, unlike the
// due-date listing, which repeats it under each row.
void FechaCliente(TextPrinter& p, const db::Result& t, int ultima, const Decimal& subtotal) {
    p.print(0, LinhaCampos({C::L(QStringLiteral("Sub-Total"), 10), C::R(Dinheiro(subtotal), 50, true)}));
    Mensagem(p, t, ultima);
}

// 5 + 55 ends at column 60, like 10 + 50 in the subtotal and 11 + 11 + 11 + 13 + 14 in the row, so
// the three amounts line up.
QString TotalCliente(const Decimal& total) {
    return LinhaCampos({C::L(QStringLiteral("Total"), 5), C::R(Dinheiro(total), 55, true)});
}

Layout PorVencimento() {
    Layout l;
    l.campoGrupo = "vencimento";
    l.cabecalhoGrupo = [](TextPrinter& p, const db::Result& t, int i) {
        p.font().size = TextPrinter::FontSize::Default;
        p.font().bold = true;
        p.print(0, QStringLiteral("Vencimento: ") + TextoAEsquerda(Data(t, i, "vencimento"), 10));
        // The condensed size set here stays in force for the rows that follow, which are too wide
        // for the large heading size to be left on.
        p.font().size = TextPrinter::FontSize::Condensed;
        p.font().bold = false;
        p.print(
            0, QStringLiteral("Lançamento Emissão    Documento    Código     Cliente                         "
                              "              Valor          Telefone Res.   Bairro"));
        p.print(0, kReguaVencimento);
    };
    l.linha = [](TextPrinter& p, const db::Result& t, int i) {
        p.print(0,
                LinhaCampos({C::L(Texto(t, i, "lancamento"), 11, true), C::L(Data(t, i, "emissao"), 11),
                             C::L(Documento(t, i), 13, true), C::L(Texto(t, i, "codigo_cliente"), 11, true),
                             C::L(Texto(t, i, "nome_cliente"), 46),
                             C::R(Dinheiro(t.decimalOr(i, QStringLiteral("valor"))), 14, true),
                             C::T(QStringLiteral(" ")), C::L(Texto(t, i, "telefone"), 16),
                             C::L(Texto(t, i, "bairro"), 20)}));
        // The customer's message under each of the customer's rows.
        Mensagem(p, t, i);
        p.print(0, kReguaVencimento);
    };
    // The caption and the sum fill 10 + 96 = 106 columns, where the row's value ends: 11 + 11 + 13
    // + 11 + 46 + 14. The total line reaches the same column with 5 + 101. Change a row width and
    // both sums must move with it.
    l.fechaGrupo = [](TextPrinter& p, const db::Result&, int, const Decimal& subtotal) {
        p.print(0, LinhaCampos({C::L(QStringLiteral("Sub-Total"), 10), C::R(Dinheiro(subtotal), 96, true)}));
    };
    l.total = [](const Decimal& total) {
        return LinhaCampos({C::L(QStringLiteral("Total"), 5), C::R(Dinheiro(total), 101, true)});
    };
    return l;
}

Layout PorCliente() {
    Layout l;
    l.campoGrupo = "codigo_cliente";
    l.cabecalhoGrupo = [](TextPrinter& p, const db::Result& t, int i) {
        p.font().size = TextPrinter::FontSize::Condensed;
        p.font().bold = false;
        TitulosCliente(p, t, i);
        p.print(0, QStringLiteral("Lançamento Emissão    Vencimento Documento    Valor         "));
        p.print(0, kReguaCliente);
    };
    l.linha = LinhaCliente;
    l.fechaGrupo = FechaCliente;
    l.total = TotalCliente;
    return l;
}

// Differs from the customer listing in the heading alone. Groups still break on codigo_cliente,
// not on the district, so a district with three customers gets three headings and three subtotals.
Layout PorBairro() {
    Layout l = PorCliente();
    l.cabecalhoGrupo = [](TextPrinter& p, const db::Result& t, int i) {
        p.font().size = TextPrinter::FontSize::Condensed;
        p.font().bold = false;
        TitulosCliente(p, t, i);
        p.print(0, QStringLiteral("Lançamento Emissão    Vencimento Documento    Valor          Bairro: ") +
                       TextoAEsquerda(Texto(t, i, "bairro"), 22));
        p.print(0, QStringLiteral(
                       "---------- ---------- ---------- ------------ -------------- --------------------"));
    };
    return l;
}

Layout LayoutDe(ListagemContas tipo) {
    switch (tipo) {
    case ListagemContas::Vencimento:
        return PorVencimento();
    case ListagemContas::Cliente:
        return PorCliente();
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case ListagemContas::Bairro:
        break;
    }
    return PorBairro();
}

} // namespace

parties::CabecalhoListagem BannerContas(const CabecalhoContas& cab, int ultimaLinha) {
    parties::CabecalhoListagem banner;
    banner.NomeEmpresa = cab.NomeEmpresa;
    banner.Titulo = cab.Titulo;
    banner.Subtitulos = {cab.TextoPeriodo};
    banner.Larga = true;
    banner.UltimaLinhaDaPagina = ultimaLinha;
    return banner;
}

// The ultimaLinha given here must be the one given to BannerContas, or this test and the frame's
// page feed would disagree about where a page ends.
bool AntesDaLinhaContas(parties::TListagemMatricial& listagem, bool grupoNovo, int ultimaLinha) {
    TextPrinter& printer = listagem.Impressora();
    // A new page brings the banner, whose closing blank line stands before the group header
    // that every page repeats.
    const bool topo = printer.currentLine() > ultimaLinha || printer.currentLine() == 1;
    listagem.ImprimirCabecalhoRelatorio();
    if (topo)
        return true;
    if (grupoNovo)
        printer.newLine();
    return grupoNovo;
}

bool ImprimirListagemContas(TextPrinter& printer, ListagemContas tipo, const CabecalhoContas& cab,
                            const db::Result& tabela) {
    const Layout l = LayoutDe(tipo);
    parties::TListagemMatricial listagem(printer, BannerContas(cab, kUltimaLinhaContas));
    const QString campo = QLatin1String(l.campoGrupo);

    if (!listagem.BeginDoc())
        return false;
    // Starts true so that the first row gets its heading wherever the printer stands.
    bool cabecalhoGrupo = true;
    Decimal subtotal, total;
    for (int i = 0; i < tabela.rows(); ++i) {
        cabecalhoGrupo = AntesDaLinhaContas(listagem, cabecalhoGrupo, kUltimaLinhaContas);
        if (cabecalhoGrupo) {
            l.cabecalhoGrupo(printer, tabela, i);
            cabecalhoGrupo = false;
        }
        l.linha(printer, tabela, i);
        subtotal += tabela.decimalOr(i, QStringLiteral("valor"));
        const bool ultima = i + 1 == tabela.rows();
        // Testing ultima first keeps the lookup of row i + 1 inside the result. The last row
        // closes its group in this way too, so no subtotal is left over after the loop.
        if (ultima || tabela.text(i + 1, campo) != tabela.text(i, campo)) {
            l.fechaGrupo(printer, tabela, i, subtotal);
            // The total grows by whole groups: rows of 100 and 50 in one group and 30 in the next
            // give subtotals of 150 and 30 and a total of 180.
            total += subtotal;
            subtotal = Decimal();
            cabecalhoGrupo = !ultima;
        }
    }
    // With no rows the loop does nothing, and the total line still prints, with zero.
    printer.newLine();
    printer.print(0, l.total(total));
    listagem.Rodape();
    return true;
}

} // namespace tulvar::receivables
