/*
 * Builds the layouts of the cash reports: withdrawals, supplies, sales with receipts, session
 * closings, cash totals and the movement totals. Each public function creates a Report, has
 * QuadroLista set up its page frame, adds bands to the page and returns the report by value. Bands
 * refer to their data by view, field and parameter name, so whoever binds the data must use the
 * same names. Only the overload taking VendasRecebimentos binds data itself. Small helpers at the
 * top keep fonts, money format and column positions alike, and tables of caption and field drive
 * the repeated rows.
 */
#include "cash/RelatoriosCaixa.h"

#include "cash/ConsultasRelatoriosCaixa.h"
#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;
using tulvar::parties::Campo;
using tulvar::parties::FormatoDinheiro;
using tulvar::parties::QuadroLista;
using tulvar::parties::Rotulo;

namespace tulvar::cash {

namespace {

// The money format for nearly all amounts here, with zeroWhenEmpty added to the shared one. Where
// the plain FormatoDinheiro is used instead, that addition is deliberately absent from the call.
Format dinheiro() {
    return FormatoDinheiro().zeroWhenEmpty();
}

// Amounts are set to the right within w, so x + w is the edge on which a column's digits line up,
// and captions above need the same x and w.
Element valor(const Expr& e, double x, double y, double w, double pt = 9) {
    return text(e, x, y, w, 5).font(arial(pt)).right();
}

// Takes a QString and an explicit point size, where Rotulo takes a plain literal without a size.
// Bold unless negrito is false, as in the cards, whose captions are lighter.
Element rotuloPt(const QString& texto, double x, double y, double w, double pt, bool negrito = true) {
    return text(lit(texto), x, y, w, 5).font(arial(pt, negrito));
}

// The literals hold accented letters, so they are decoded as UTF-8 and not as Latin-1; the field
// names elsewhere are plain ASCII, for which Latin-1 is enough.
Element titulo(const char* texto, double w) {
    return text(lit(QString::fromUtf8(texto)), 0, 1, w, 6).font(arial(11, true)).center();
}

// The movement lists of withdrawals and supplies: the same columns, the second line's caption and
// what "Motivo" shows set apart.
Report listaMovimentos(const QString& nome, const QString& vista, const char* categoria, const Expr& motivo,
                       const QString& codigo, const QString& nomeCategoria) {
    // p refers to the page QuadroLista prepared for r, so bands added through p end up in the
    // report that is returned.
    Report r(nome);
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    // Each record takes two lines: number, date, amount and reason on the first, category code and
    // name on the second. The captions follow the same split, at 1 and 6.
    Band cols(12);
    cols << Rotulo("Lançamento", 0, 1, 25) << Rotulo("Data", 27, 1, 22)
         << text(lit(QStringLiteral("Valor")), 51, 1, 28, 5).font(arial(9, true)).right()
         << Rotulo("Motivo", 84, 1, 100) << Rotulo("Código", 0, 6, 25) << Rotulo(categoria, 27, 6, 100)
         << hline(0, 11.5, w);
    // motivo is an expression and not a field name because the supplies join two fields in it. It
    // gets the rest of the line from 84 on, so it widens with the page.
    Band det(11);
    det << Campo(QStringLiteral("lancamento"), 0, 0.3, 25)
        << Campo(QStringLiteral("data"), 27, 0.3, 22, Format::shortDate())
        << valor(field(QStringLiteral("total"), dinheiro()), 51, 0.3, 28)
        << text(motivo, 84, 0.3, w - 84, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true})
        << Campo(codigo, 0, 5.5, 25) << Campo(nomeCategoria, 27, 5.5, 150);
    // The sum uses the amount column's own position, 51 with width 28, so the total falls under
    // the figures. Scope::Report makes it run over the whole report.
    Band total(8);
    total << hline(0, 0.5, w) << Rotulo("Total", 27, 1.5, 22)
          << valor(sum(QStringLiteral("total"), dinheiro(), Scope::Report), 51, 1.5, 28).bold();
    p.add(DataBand(vista).withHeader(cols).withDetail(det).withFooter(total));
    return r;
}

// The nine amounts of the sales and receipts lists, in their order, with their captions.
struct Coluna {
    const char* rotulo;
    const char* campo;
};
// The order here is the order of the printed columns, shared by both sections and the grand total.
// The loops over it count to a fixed 9, so adding or removing an amount means changing them too.
constexpr Coluna kValores[] = {
    {"Total", "total"},           {"Desconto", "desconto"},     {"Dinheiro", "dinheiro"},
    {"Cheque Bom", "cheque_bom"}, {"Cheque Pré", "cheque_pre"}, {"Cartão", "cartao"},
    {"Ticket", "ticket"},         {"Outros", "outros"},         {"Troco", "troco"}};
// Column pitch: amount i starts at i * 30, so the nine columns take 270 across, which is why their
// report is landscape.
constexpr double kLarguraValor = 30;

// One section serves both lists, so the two views must share codigo_cliente, nome_cliente and the
// nine amount fields; only the number and date fields are passed in by name. historico is a fixed
// text printed on each row, not a field.
DataBand secaoRecebimentos(const QString& vista, const char* secao, const char* rotuloNumero,
                           const QString& numero, const QString& data, const char* historico, double w) {
    Band cols(19);
    cols << rotuloPt(QString::fromUtf8(secao), 0, 1, 80, 11) << Rotulo(rotuloNumero, 0, 7, 28)
         << Rotulo("Emissão", 30, 7, 22) << Rotulo("Código", 54, 7, 18) << Rotulo("Cliente", 74, 7, 110)
         << Rotulo("Histórico", 186, 7, 80);
    Band det(11);
    det << Campo(numero, 0, 0.3, 28) << Campo(data, 30, 0.3, 22, Format::shortDate())
        << Campo(QStringLiteral("codigo_cliente"), 54, 0.3, 18)
        << Campo(QStringLiteral("nome_cliente"), 74, 0.3, 110)
        << text(lit(QString::fromUtf8(historico)), 186, 0.3, 80, 5).font(arial(9));
    Band soma(7);
    soma << hline(0, 0.5, w);
    // Caption, amount and sum of a column are placed in one pass, so they cannot drift apart. For
    // i = 3, Cheque Bom, x is 90 and the width 29, which puts the right edge at 119 and leaves a
    // gap of 1.
    for (int i = 0; i < 9; ++i) {
        const double x = i * kLarguraValor;
        cols << text(lit(QString::fromUtf8(kValores[i].rotulo)), x, 12.5, kLarguraValor - 1, 5)
                    .font(arial(9, true))
                    .right();
        det << valor(field(QString::fromLatin1(kValores[i].campo), dinheiro()), x, 5.5, kLarguraValor - 1);
        soma << valor(sum(QString::fromLatin1(kValores[i].campo), dinheiro(), Scope::Report), x, 1.5,
                      kLarguraValor - 1)
                    .bold();
    }
    cols << hline(0, 18.5, w);
    return DataBand(vista).withHeader(cols).withDetail(det).withFooter(soma);
}

// One label and its amount of a card or a summary list.
struct Linha {
    const char* rotulo;
    const char* campo;
};

// The figures of the cash total cards, top to bottom.
constexpr Linha kLinhasCartao[] = {{"Abertura Total", "abertura_total"},
                                   {"Suprimento", "suprimento_total"},
                                   {"Sangria", "sangria_total"},
                                   {"Devolução", "total_devolucao"},
                                   {"Recebimento Conta", "receb_total"},
                                   {"Venda A Prazo", "total_venda_prazo"},
                                   {"Venda A Vista", "venda_total"},
                                   {"Desconto", "desconto"},
                                   {"Juros", "juros"},
                                   {"Dinheiro", "dinheiro"},
                                   {"Cheque-Bom", "cheque_bom"},
                                   {"Cheque-Pré", "cheque_pre"},
                                   {"Cartão", "cartao"},
                                   {"Ticket", "ticket"},
                                   {"Outros", "outros"},
                                   {"Troco", "troco"},
                                   {"Cartão Cai", "total_cartao_cai"},
                                   {"Cheque Pré Cai", "total_cheque_pre_cai"},
                                   {"Crédito Gerado", "total_credito_compra_gerado"},
                                   {"Crédito Utilizado", "total_credito_compra_utilizado"},
                                   {"Total Movimentação", "total_movimentacao"},
                                   {"Fechamento", "fechamento"}};
// Height of one card row, not to be confused with kLinhasCartao, the rows themselves. The 22 rows
// take 92.4.
constexpr double kLinhaCartao = 4.2;

// A cash total card: its heading and the figures of `vista` ("": the row being printed).
Band cartaoTotal(const Expr& cabecalho, const QString& vista, double w) {
    // The height follows the number of rows: 8 for the heading, 22 * 4.2 = 92.4 and 2 below give a
    // box of 102.4 in a band of 104.4. A new entry in kLinhasCartao makes the card grow by itself.
    const double h = 8 + kLinhaCartao * std::size(kLinhasCartao) + 2;
    Band b(h + 2);
    b << box(0, 0, w, h, 0.3) << text(cabecalho, 1, 1, w - 2, 5).font(arial(9, true)).center()
      << hline(0, 7, w);
    double y = 8;
    for (const Linha& l : kLinhasCartao) {
        const QString campo = QString::fromLatin1(l.campo);
        // An empty vista reads the field from the row of the band being printed; a named one reads
        // it from that view, for a card placed outside any data band. Caption and amount areas
        // overlap slightly, from 0.5 to 0.55 of the width plus the margin, which works because the
        // amount is set to the right.
        b << rotuloPt(QString::fromUtf8(l.rotulo), 1.5, y, w * 0.55, 7.5, false)
          << valor(vista.isEmpty() ? field(campo, dinheiro()) : field(vista, campo, dinheiro()), w * 0.5, y,
                   w * 0.5 - 1.5, 7.5);
        y += kLinhaCartao;
    }
    return b;
}

// The period's sessions, one line each: caption and figure.
constexpr Linha kColunasDetalhe[] = {{"Abertura", "abertura_total"},
                                     {"Sangria", "sangria_total"},
                                     {"Suprimento", "suprimento_total"},
                                     {"Devolução", "total_devolucao"},
                                     {"Tot.Venda", "venda_total"},
                                     {"Tot.Recto", "receb_total"},
                                     {"Dinheiro", "dinheiro"},
                                     {"Chq.-Bom", "cheque_bom"},
                                     {"Chq.-Pré", "cheque_pre"},
                                     {"Cartão", "cartao"},
                                     {"Outros", "outros"},
                                     {"Ticket", "ticket"},
                                     {"Troco", "troco"},
                                     {"Desconto", "desconto"},
                                     {"Juros", "juros"},
                                     {"Movimentação", "total_movimentacao"},
                                     {"Fechamento", "fechamento"}};

} // namespace

// The category is an expense and the reason is the movement's historico alone. The data must be
// bound as "sangria".
Report RelatorioSangrias() {
    return listaMovimentos(QStringLiteral("RelatorioSangrias"), QStringLiteral("sangria"), "Despesa",
                           field(QStringLiteral("historico")), QStringLiteral("codigo_despesa"),
                           QStringLiteral("nome_despesa"));
}

// The category is a revenue, and the reason puts the customer's name before the historico. The
// data must be bound as "suprimento".
Report RelatorioSuprimentos() {
    return listaMovimentos(QStringLiteral("RelatorioSuprimentos"), QStringLiteral("suprimento"), "Receita",
                           field(QStringLiteral("nome_cliente")) + lit(QStringLiteral(" ")) +
                               field(QStringLiteral("historico")),
                           QStringLiteral("codigo_receita"), QStringLiteral("nome_receita"));
}

// Two sections, sales and then receipts, followed by a grand total. The frame's three parameters
// are named with a capital P here, unlike the pObs used by the cash total reports, so the caller
// has to set them under these names.
Report RelatorioTotalVendasRecebimento() {
    Report r(QStringLiteral("RelatorioTotalVendasRecebimento"));
    PageLayout& p = QuadroLista(r, PageSize::a4Landscape(), QStringLiteral("Pempresa"),
                                QStringLiteral("Pcabecalho"), QStringLiteral("Pobs"));
    const double w = p.bodyWidth();
    p.add(secaoRecebimentos(QStringLiteral("vendas"), "VENDAS", "Nº Venda", QStringLiteral("numero"),
                            QStringLiteral("emissao"), "VENDA Á VISTA", w));
    p.add(secaoRecebimentos(QStringLiteral("recebimentos"), "RECEBIMENTOS", "Nº  Lançamento",
                            QStringLiteral("lancamento"), QStringLiteral("data"), "RECEBIMENTOS DE CONTAS",
                            w));
    // The grand total is read from the view TotalizadorRecebimentos and not added up from the two
    // section footers, so it agrees with them only as far as the query behind it does.
    Band geral(14);
    geral << hline(0, 1, w, 0.5) << rotuloPt(QStringLiteral("TOTAL GERAL"), 0, 2, 80, 10);
    // Same pitch and width as in secaoRecebimentos, so the grand total stands under both sections'
    // columns.
    for (int i = 0; i < 9; ++i)
        geral << valor(field(QStringLiteral("TotalizadorRecebimentos"),
                             QString::fromLatin1(kValores[i].campo), dinheiro()),
                       i * kLarguraValor, 8, kLarguraValor - 1)
                     .bold();
    p.add(geral);
    return r;
}

// Moves the three result sets into the views the layout reads; dados no longer holds them for the
// caller afterwards.
Report RelatorioTotalVendasRecebimento(VendasRecebimentos&& dados) {
    Report r = RelatorioTotalVendasRecebimento();
    r.bind(QStringLiteral("vendas"), std::move(dados.vendas));
    r.bind(QStringLiteral("recebimentos"), std::move(dados.recebimentos));
    r.bind(QStringLiteral("TotalizadorRecebimentos"), std::move(dados.totais));
    return r;
}

Report RelatorioFechamentos() {
    Report r(QStringLiteral("RelatorioFechamentos"));
    PageLayout& p = QuadroLista(r, PageSize::a4(), QStringLiteral("Pcabecalho"), QStringLiteral("Pempresa"),
                                QStringLiteral("Pobs"));
    const double w = p.bodyWidth();
    // Three cards share the page width, and each box is 2 narrower than its column to leave a gap
    // between neighbours.
    const double cw = w / 3;
    const double iw = cw - 2;
    // The box is 64 high in a band of 66, which leaves 2 between rows of cards.
    Band cartao(66);
    cartao << box(0, 0, iw, 64, 0.3);
    const Linha linhas[] = {{"Abertura Total", "abertura_total"},
                            {"Suprimento Total", "suprim_total"},
                            {"Sangria Total", "sangria_total"},
                            {"Dinheiro", "dinheiro"},
                            {"Cartão", "cartao"},
                            {"Fechamento", "fechamento"},
                            {"T. Movimentação", "total_movimentacao"},
                            {"Desconto", "desconto"},
                            {"Venda Total", "venda_total"},
                            {"Venda a Prazo", "total_venda_prazo"}};
    cartao << rotuloPt(QStringLiteral("Data"), 1, 1, 12, 8)
           << text(field(QStringLiteral("data"), Format::shortDate()), 13, 1, 25, 5).font(arial(8))
           << rotuloPt(QStringLiteral("Código - Vendedor"), 1, 6, 44, 8)
           << text(field(QStringLiteral("codigo_vendedor")) + lit(QStringLiteral(" - ")) +
                       field(QStringLiteral("nome_vendedor")),
                   1, 10.5, 44, 5)
                  .font(arial(8));
    // Ten rows at a pitch of 4.7 start at 16, so the last one starts at 58.3 and ends at 63.3,
    // just inside the box of 64. An eleventh row needs a taller box and band.
    double y = 16;
    for (const Linha& l : linhas) {
        cartao << rotuloPt(QString::fromUtf8(l.rotulo), 1, y, 25, 7.5)
               << valor(field(QString::fromLatin1(l.campo), dinheiro()), 25, y, 20, 7.5);
        y += 4.7;
    }
    // The amounts end at 45, and from 46 to the box's edge the station and the shift stand in
    // large type, readable at a glance.
    cartao << rotuloPt(QStringLiteral("Caixa"), 46, 16, iw - 47, 9)
           << text(field(QStringLiteral("estacao")), 46, 22, iw - 47, 9).font(arial(18, true)).center()
           << rotuloPt(QStringLiteral("Turno"), 46, 36, iw - 47, 9)
           << text(field(QStringLiteral("turno")), 46, 42, iw - 47, 9).font(arial(18, true)).center();
    // The cards are the detail of the station band, matched on estacao, and run three across: a
    // station with 7 closings takes three rows of cards.
    DataBand cartoes(QStringLiteral("Tabela"));
    cartoes.withDetail(cartao).across(3, cw).linkedTo(QStringLiteral("QCaixa"), QStringLiteral("estacao"),
                                                      QStringLiteral("estacao"));
    // The station's own band is just a rule that parts its cards from those of the station before;
    // the number itself is printed on each card.
    Band estacao(3);
    estacao << hline(0, 1.5, w);
    DataBand estacoes(QStringLiteral("QCaixa"));
    estacoes.withDetail(estacao).child(cartoes);
    p.add(estacoes);
    return r;
}

Report RelatorioTotalCaixaFarmacia() {
    Report r(QStringLiteral("RelatorioTotalCaixaFarmacia"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    const QString t2 = QStringLiteral("Tabela2");
    // The previous closing comes from the view "tabela", the accumulated figures below from
    // "Tabela2". Its amount uses the plain money format, without zeroWhenEmpty. pObs supplies the
    // period's text for the heading.
    Band anterior(16);
    anterior << rotuloPt(QStringLiteral("Fechamento Anterior"), 0, 2, 45, 10)
             << text(field(QStringLiteral("tabela"), QStringLiteral("data"), Format::shortDate()), 50, 2, 30,
                     5)
                    .font(arial(10))
             << valor(field(QStringLiteral("tabela"), QStringLiteral("fechamento"), FormatoDinheiro()), 85, 2,
                      40, 10)
             << text(lit(QStringLiteral("Acumulado Do ")) + param(QStringLiteral("pObs")), 0, 9, w, 5)
                    .font(arial(10, true))
             << hline(0, 15, w);
    p.add(anterior);
    const Linha linhas[] = {{"Abertura Total", "abertura_total"},
                            {"Sangria", "sangria_total"},
                            {"Suprimento", "suprimento_total"},
                            {"Dinheiro", "dinheiro"},
                            {"Cheque-Bom", "cheque_bom"},
                            {"Cheque-Pré", "cheque_pre"},
                            {"Cartão", "cartao"},
                            {"Ticket", "ticket"},
                            {"Outros", "outros"},
                            {"Troco", "troco"},
                            {"Farmacia Popular", "fp"},
                            {"Fechamento", "fechamento"}};
    // The height follows the table: 12 rows of 6 and 2 spare give 74, with the last row ending at
    // 72. A row added to linhas needs no other change.
    Band soma(6 * std::size(linhas) + 2);
    double y = 1;
    for (const Linha& l : linhas) {
        soma << rotuloPt(QString::fromUtf8(l.rotulo), 0, y, 45, 10)
             << valor(field(t2, QString::fromLatin1(l.campo), dinheiro()), 85, y, 40, 10);
        y += 6;
    }
    p.add(soma);
    return r;
}

// Three parts from three views: a card per row of Tabela3 for today, a line per session from
// Tabela2, and one grand total card from Tabela.
Report RelatorioTotalCaixa() {
    Report r(QStringLiteral("RelatorioTotalCaixa"));
    PageLayout& p = QuadroLista(r, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    const double cw = w / 4;
    Band hoje(9);
    hoje << titulo("T o t a l   C a i x a s   d e   H o j e", w);
    p.add(hoje);
    // The empty vista makes each card read its own Tabela3 row. Cards are 3 narrower than a
    // quarter of the page, which keeps them apart.
    DataBand cartoes(QStringLiteral("Tabela3"));
    cartoes
        .withDetail(cartaoTotal(lit(QStringLiteral("Total Caixa ")) + field(QStringLiteral("estacao")),
                                QString(), cw - 3))
        .across(4, cw);
    p.add(cartoes);

    // The date, session and station take what their texts need; the money columns share the rest,
    // "Movimentação", the longest title, a quarter more than the others.
    const double larguraData = 15.5, larguraNumero = 9, larguraCaixa = 9;
    // Relative width of a money column, used both to add up the weights and to place the columns;
    // the two uses must agree for the line to end exactly at the box's edge.
    const auto peso = [](const Linha& l) {
        return QLatin1String(l.campo) == "total_movimentacao" ? 1.25 : 1.0;
    };
    double pesos = 0;
    for (const Linha& l : kColunasDetalhe)
        pesos += peso(l);
    // What is left after the three fixed columns, 33.5, is divided by the weights, 16 * 1 + 1.25 =
    // 17.25. With a body 275 wide that is 241.5 / 17.25 = 14 per column and 17.5 for Movimentação.
    const double unidade = (w - larguraData - larguraNumero - larguraCaixa) / pesos;
    Band cols(16);
    cols << titulo("C a i x a s   D e t a l h a d o s", w)
         << rotuloPt(QStringLiteral("Data"), 0.5, 9, larguraData - 1, 7)
         << rotuloPt(QStringLiteral("Nº"), larguraData, 9, larguraNumero, 7)
         << rotuloPt(QStringLiteral("Caixa"), larguraData + larguraNumero, 9, larguraCaixa, 7);
    Band linha(5.5);
    // Green for a session whose fechado is exactly "SIM", red for anything else, an empty value
    // included. Box and dividers take the same function, so a row's whole grid has one colour.
    const auto cor = [](const Context& c) {
        return c.text(QStringLiteral("fechado")) == QLatin1String("SIM") ? QColor(0, 128, 0)
                                                                         : QColor(Qt::red);
    };
    linha << box(0, 0, w, 5.5, 0.3).colourIf(cor)
          << text(field(QStringLiteral("data"), Format::shortDate()), 0.5, 0.5, larguraData - 1, 5)
                 .font(arial(7))
          << text(field(QStringLiteral("numero")), larguraData, 0.5, larguraNumero - 1, 5).font(arial(7))
          << text(field(QStringLiteral("estacao")), larguraData + larguraNumero, 0.5, larguraCaixa - 1, 5)
                 .font(arial(7));
    double x = larguraData + larguraNumero + larguraCaixa;
    // Dividers before the number and the station, at 15.5 and 24.5. The one before the first money
    // column is drawn by the loop below.
    for (double xr : {larguraData, larguraData + larguraNumero})
        linha << vline(xr, 0, 5.5).colourIf(cor);
    // Each column draws the divider on its left; the last needs none on its right, where the box
    // closes the row. Captions and amounts advance with the same x, so header and lines stay
    // aligned.
    for (const Linha& l : kColunasDetalhe) {
        const double lv = unidade * peso(l);
        // Seventeen columns share a landscape page: at 6.5 points the longer titles ran into their
        // neighbours.
        cols << text(lit(QString::fromUtf8(l.rotulo)), x, 9, lv - 0.5, 5).font(arial(5.5, true)).right();
        linha << vline(x, 0, 5.5).colourIf(cor)
              << valor(field(QString::fromLatin1(l.campo), dinheiro()), x, 0.5, lv - 0.7, 6.5);
        x += lv;
    }
    cols << hline(0, 15, w);
    p.add(DataBand(QStringLiteral("Tabela2")).withHeader(cols).withDetail(linha));

    // The rule at 1 and the card moved down by 3 need more height than the card alone: its box
    // ends at 105.4 in a band of 106.4.
    Band geral(8 + kLinhaCartao * std::size(kLinhasCartao) + 6);
    // Wide enough for its heading with the period's text.
    Band card = cartaoTotal(lit(QStringLiteral("Total Geral Caixas Do ")) + param(QStringLiteral("pObs")),
                            QStringLiteral("Tabela"), cw * 2);
    geral << hline(0, 1, w);
    // Each element is copied and moved down by 3, so that the card's top edge stays clear of the
    // rule at 1.
    for (Element e : card.elements) {
        e.rect.translate(0, 3);
        geral << e;
    }
    p.add(geral);
    return r;
}

// Shared by the general movement report and the one of receipts, each naming its own view and
// interest caption. The view supplies the amounts read with field; the caller must also set
// pCHEQUE, pCARTAO, pCARTAO_CAI, pCHEQUE_CAI and pTOTAL.
Band BandaTotalizadoresMovimento(const QString& vista, double w, const char* rotuloJuros) {
    const QString& t = vista;
    Band b(110);
    b << text(lit(QStringLiteral("TOTALIZADORES")), 0, 1, w, 6).font(arial(12, true)).center()
      << rotuloPt(QStringLiteral("ESPECIFICAÇÕES"), 20, 9, 80, 10) << hline(20, 15, 120);
    // Amounts of the dataset, or parameters the screen formatted already.
    const std::pair<const char*, Expr> linhas[] = {
        {"Total Dinheiro.............", field(t, QStringLiteral("dinheiro"), dinheiro())},
        {"Total Cheque Bom......", field(t, QStringLiteral("cheque_bom"), dinheiro())},
        {"Total Cheque Pre........", param(QStringLiteral("pCHEQUE"))},
        {"Total Cartão.................", param(QStringLiteral("pCARTAO"))},
        {"Total Ticket..................", field(t, QStringLiteral("ticket"), dinheiro())},
        {"Total Outros..................", field(t, QStringLiteral("outros"), dinheiro())},
        {"Total Troco...................", field(t, QStringLiteral("troco"), dinheiro())},
        {"Total Desconto.............", field(t, QStringLiteral("desconto"), dinheiro())},
        {rotuloJuros, field(t, QStringLiteral("juros"), dinheiro())},
        {"Sangria.........................", field(t, QStringLiteral("sangria"), dinheiro())},
        {"Suprimento...................", field(t, QStringLiteral("suprimento"), dinheiro())},
        {"Total Cartão Cai............", param(QStringLiteral("pCARTAO_CAI"))},
        {"Total Cheque Pre Cai....", param(QStringLiteral("pCHEQUE_CAI"))}};
    // Thirteen rows of 6 from 17 bring y to 95, so the total stands from 97 to 102 in a band of
    // 110. The height is fixed: one more row still fits, a second would push the total past the
    // end.
    double y = 17;
    for (const auto& [rotulo, e] : linhas) {
        b << rotuloPt(QString::fromUtf8(rotulo), 20, y, 70, 10) << valor(e, 95, y, 45, 10).bold();
        y += 6;
    }
    b << hline(20, y + 0.5, 120) << rotuloPt(QStringLiteral("TOTAL.............."), 20, y + 2, 70, 11)
      << valor(param(QStringLiteral("pTOTAL")), 95, y + 2, 45, 11).bold();
    return b;
}

// The totals band is the whole report. The caller binds Tabela2 and sets the band's parameters.
Report RelatorioMovimentoCaixa() {
    Report r(QStringLiteral("RelatorioMovimentoCaixa"));
    PageLayout& p = QuadroLista(r);
    p.add(BandaTotalizadoresMovimento(QStringLiteral("Tabela2"), p.bodyWidth(),
                                      "Total Juros..................."));
    return r;
}

} // namespace tulvar::cash
