/*
 * Builds a fixed-width form of 80 columns once, as a list of texts placed by line and column, and
 * sends that list to either a text printer or a two-page report. The caller runs the query, sums
 * its rows and fills a `FormularioSPC`; the layout then reads just the first row of the query, so
 * the order of the rows decides which installment appears. Both outputs depend on the items coming
 * in ascending line order. The report differs in a few items, chosen by the `pagina` flag, and
 * cuts texts that would run into their neighbour.
 */
#include "receivables/NegativacaoSPC.h"

#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_texto.h"

namespace tulvar::receivables {

namespace {

// Both rules are 80 characters, the full width of the form; the column numbers used below assume
// that width.
const QString kIgual = QString(80, u'=');
const QString kTraco = QString(80, u'-');
const QString kCaixa =
    QStringLiteral("                                 |----------------------------------------------");

// Reads row 0. An empty result, a null or an invalid date gives a blank, so the form still prints
// with the field left open.
QString Data(const db::Result& t, const QString& coluna) {
    const std::optional<QDate> d = t.isEmpty() ? std::nullopt : t.date(0, coluna);
    return d && d->isValid() ? formatDate(*d) : QString();
}

QString Valor(const db::Result& t, const QString& coluna) {
    return t.isEmpty() || t.isNull(0, coluna) ? QString() : t.text(0, coluna);
}

// Halves round up here, so 10.125 prints as 10.13, unlike the half-to-even rounding of the
// receivables grid.
QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfUp);
}

} // namespace

// A file that doesn't exist gives four empty strings; the form then prints with a blank heading.
CabecalhoSPC LeCabecalhoSPC(const QString& arquivoIni) {
    IniFile ini(arquivoIni);
    if (!ini.exists())
        return {};
    ini.load();
    const QString s = QStringLiteral("SPC");
    return {ini.value(s, QStringLiteral("Cabecalho1")), ini.value(s, QStringLiteral("Cabecalho2")),
            ini.value(s, QStringLiteral("Cabecalho3")), ini.value(s, QStringLiteral("Associacao"))};
}

// The inner join repeats the customer's columns on each overdue row, and a customer with nothing
// overdue gives no rows at all, not even the name. The comparison is strict: with `hoje` on 10
// March, an installment due on 10 March is left out and one due on 9 March is in. The ordering
// puts the oldest due date in row 0, the row the form prints; issue date and then `lancamento`
// settle ties, so the choice is stable.
db::Result ConsultaNegativacao(db::Connection& c, qint64 cliente, const QDate& hoje) {
    return c.exec(
        QStringLiteral(
            "SELECT c.nome, c.endereco, c.bairro, c.numero, c.complemento, c.cep, c.nome_cidade, "
            "c.nome_estado, "
            "c.cpf, c.rg, c.estado_civil, c.nascimento, c.filiacao1, c.filiacao2, c.nome_conjuge, "
            "c.nascimento_conjuge, cast(case when c.sexo = :pM then :pMasc when c.sexo = :pF then :pFem else "
            ":pEsp "
            "end as varchar(30)) as sexo, r.documento, r.vencimento, r.valor, r.emissao FROM clientes c JOIN "
            "receber r ON r.codigo_cliente = c.codigo WHERE c.codigo = :pCod AND r.recebido = :pN AND "
            "r.vencimento < cast(:pData as date) ORDER BY r.vencimento, r.emissao, r.lancamento"),
        {{QStringLiteral("pM"), QStringLiteral("M")},
         {QStringLiteral("pMasc"), QStringLiteral("MASC")},
         {QStringLiteral("pF"), QStringLiteral("F")},
         {QStringLiteral("pFem"), QStringLiteral("FEM")},
         {QStringLiteral("pEsp"), QStringLiteral(" ")},
         {QStringLiteral("pCod"), cliente},
         {QStringLiteral("pN"), QStringLiteral("N")},
         {QStringLiteral("pData"), hoje}});
}

// Adds every row, although the form prints the document and dates of the first one alone. An empty
// result gives a zero sum.
Decimal SomaNegativacao(const db::Result& tabela) {
    Decimal soma;
    for (int i = 0; i < tabela.rows(); ++i)
        soma += tabela.decimalOr(i, QStringLiteral("valor"));
    return soma;
}

// Writes the form from top to bottom with a line counter: `proxima` moves down, then `rotulo` and
// `valor` append items to the current line. The numbers in the comments beside `proxima` are the
// lines of the form without the complement. Within a line, items must be appended from left to
// right, because the report compares each one with the next to find its free space.
QList<ItemSPC> ItensFormularioSPC(const FormularioSPC& f, bool copia, bool pagina) {
    // Stands in for a null `tabela`, so the lambdas below can hold a reference and each field
    // comes out blank. It is static so that the reference outlives the expression that picks it.
    static const db::Result vazio;
    const db::Result& t = f.tabela ? *f.tabela : vazio;
    const auto v = [&t](const char* coluna) { return Valor(t, QString::fromLatin1(coluna)); };
    const auto d = [&t](const char* coluna) { return Data(t, QString::fromLatin1(coluna)); };
    const QString hoje = formatDate(f.hoje);
    // The page report's first page has the complement under the address: what follows moves down.
    const bool complemento = pagina && !copia;
    QList<ItemSPC> itens;
    // Starts at 0 because `proxima` is called before each line is written; the first call makes it
    // 1.
    int linha = 0;
    const auto rotulo = [&](int coluna, const QString& texto) {
        itens.append({linha, coluna, texto, false});
    };
    const auto valor = [&](int coluna, const QString& texto) { itens.append({linha, coluna, texto, true}); };
    const auto proxima = [&] {
        ++linha;
        if (complemento && linha == 14) {
            rotulo(0, QStringLiteral("Complemento:"));
            valor(13, v("complemento"));
            ++linha;
            rotulo(0, kTraco);
            ++linha;
        }
    };
    // Pads or cuts to exactly 32 characters, so the "|" at column 32 lines up. Three go to the
    // indent, which leaves 29 for the heading text.
    const auto celula = [](const QString& texto) {
        return QString(QStringLiteral("   ") + texto).leftJustified(32, u' ', true);
    };

    proxima(); // 1
    rotulo(0, kIgual);
    proxima();
    valor(0, celula(f.cabecalho.linha1));
    rotulo(32, QStringLiteral("| Apontamento ___/___/____ | Visto Recepcao SPC"));
    proxima();
    valor(0, celula(f.cabecalho.linha2));
    rotulo(32, QStringLiteral("| Negativacao ___/___/____ |"));
    proxima();
    // For the copy, "COPIA" goes at column 24, inside this 32-character cell, so it shares the
    // space with the end of a long third heading line. In the report the cell is cut to 23
    // characters to make room.
    valor(0, celula(f.cabecalho.linha3));
    if (copia)
        valor(24, QStringLiteral("COPIA"));
    rotulo(32, QStringLiteral("|                          |"));
    proxima(); // 5
    rotulo(0, QString(60, u'-'));
    proxima();
    valor(0, f.cabecalho.nome.leftJustified(59, u' ', true));
    rotulo(59, QStringLiteral("|"));
    proxima();
    rotulo(0, QStringLiteral("S.P.C. SERVICO DE PROTECAO AO CREDITO").leftJustified(59));
    rotulo(59, QStringLiteral("|"));
    proxima();
    rotulo(0, kIgual);
    proxima(); // 9: blank
    proxima();
    rotulo(0, QStringLiteral("TRAT:                NOME:"));
    valor(26, v("nome"));
    proxima();
    rotulo(0, kTraco);
    proxima(); // 12
    rotulo(0, QStringLiteral("END.COBRANCA:"));
    valor(13, v("endereco"));
    rotulo(40, QStringLiteral("Nº"));
    valor(42, v("numero"));
    rotulo(54, QStringLiteral("BAIRRO:"));
    // Column 61 plus 19 characters ends exactly at the 80-column edge.
    valor(61, v("bairro").left(19));
    proxima();
    rotulo(0, kTraco);
    proxima(); // 14
    rotulo(0, QStringLiteral("CEP:"));
    valor(4, v("cep"));
    rotulo(14, QStringLiteral("MUNICIPIO:"));
    valor(24, v("nome_cidade"));
    // Changes the item just appended, so it must directly follow its `valor` call. The flag
    // matters to the report alone; the text printer doesn't read it.
    itens.last().arial = true;
    rotulo(50, QStringLiteral("UF:"));
    valor(53, v("nome_estado"));
    itens.last().arial = true;
    proxima();
    rotulo(0, kTraco);
    proxima(); // 16
    rotulo(0, QStringLiteral("CPF OU INSC. ESTADUAL:"));
    valor(22, v("cpf"));
    rotulo(43, QStringLiteral("RG OU CGC:"));
    valor(53, v("rg"));
    proxima();
    rotulo(0, kTraco);
    proxima(); // 18
    rotulo(0, QStringLiteral("SEXO:"));
    valor(5, v("sexo"));
    rotulo(10, QStringLiteral("EST.CIVIL:"));
    // Trimmed because the next label starts at column 31, 11 columns on, and trailing blanks would
    // count as text when the report measures the space.
    valor(20, v("estado_civil").trimmed());
    rotulo(31, QStringLiteral("DATA NASC.:"));
    valor(42, d("nascimento"));
    rotulo(53, QStringLiteral("NATURAL:N.D.  NACIONAL:N.D."));
    proxima();
    rotulo(0, kTraco);
    proxima(); // 20
    rotulo(0, QStringLiteral("PAI:"));
    valor(4, v("filiacao1"));
    proxima();
    rotulo(0, kTraco);
    proxima();
    rotulo(0, QStringLiteral("MAE:"));
    valor(4, v("filiacao2"));
    proxima();
    rotulo(0, kTraco);
    proxima(); // 24
    rotulo(0, QStringLiteral("CONJUGE:"));
    valor(8, v("nome_conjuge"));
    rotulo(53, QStringLiteral("DATA NASC.:"));
    valor(64, d("nascimento_conjuge"));
    proxima();
    rotulo(0, kTraco);
    proxima();
    rotulo(0, QStringLiteral("OBS:") + QString(58, u' ') + QStringLiteral("N.D.=NAO DECLARADO"));
    proxima();
    rotulo(0, kIgual);
    proxima(); // 28
    rotulo(0, QStringLiteral("COD/NOME EMPRESA:    "));
    valor(21, f.codigoEmpresa + (pagina ? QStringLiteral("/") : QStringLiteral(" / ")) + f.razaoSocial);
    proxima();
    rotulo(0, kTraco);
    proxima(); // 30
    rotulo(0, QStringLiteral("DOCUMENTO N.:"));
    // Set to the right in 10 characters, columns 13 to 22, which leaves column 23 blank before
    // "TIPO:".
    valor(13, TextoADireita(v("documento"), 10));
    rotulo(24, QStringLiteral("TIPO:   6 INTERCAMBIO S/N:SIM"));
    proxima();
    rotulo(0, kTraco);
    proxima(); // 32
    rotulo(0, QStringLiteral("PRESTACAO N.:DIVERSAS"));
    rotulo(22, QStringLiteral("DATA VENC.:"));
    valor(33, d("vencimento"));
    rotulo(44, QStringLiteral("MOEDA: R$ (real)"));
    rotulo(61, QStringLiteral("VALOR:"));
    // A sum wider than its field is printed whole.
    valor(67, LinhaCampos({TCampoLinha::R(Dinheiro(f.nValor), 9, true)}));
    proxima();
    rotulo(0, kIgual);
    proxima(); // 34
    rotulo(0, QStringLiteral("1-DUPLICATA        5-CONTRATO    | DATA EMISSAO DO DOCUMENTO:"));
    valor(61, d("emissao"));
    proxima();
    rotulo(0, kCaixa);
    proxima();
    rotulo(0, QStringLiteral("2-CHEQUE           6-CARNE       | DATA DA COMUNICACAO:"));
    valor(55, hoje);
    proxima();
    rotulo(0, kCaixa);
    proxima(); // 38
    rotulo(0, QStringLiteral("3-N.PROMISSORIA    7-NOTA FISCAL | BANCO:       AGENCIA:       MOTIVO:"));
    proxima();
    rotulo(0, kCaixa);
    proxima();
    rotulo(0, QStringLiteral("4-LETRA DE CAMBIO  8-C.CREDITO   | FIADOR OU AVALISTA S/N:"));
    proxima();
    rotulo(0, QStringLiteral(
                  "==================================----------------------------------------------"));
    proxima(); // 42
    rotulo(0, QStringLiteral("DATA:"));
    // The day of the communication again, taken from `f.hoje` and not from the system clock, so a
    // form can be produced for a chosen day.
    valor(5, hoje);
    rotulo(33, QStringLiteral("| CARIMBO E ASSINATURA"));
    proxima();
    rotulo(0, QStringLiteral("                                 |"));
    proxima(); // 44
    rotulo(0, kIgual);
    return itens;
}

// Prints each copy as its own document. The dialog setting belongs to the caller's printer, so it
// is changed for the run and put back afterwards.
bool ImprimirFormularioSPC(print::TextPrinter& p, const FormularioSPC& f) {
    const bool dialogo = p.showDialog();
    // The destructor restores the setting on each way out, including the early return when
    // `beginDoc` refuses and an exception thrown while printing.
    struct Restaura {
        print::TextPrinter& p;
        bool dialogo;
        ~Restaura() { p.setShowDialog(dialogo); }
    } restaura{p, dialogo};
    p.setShowDialog(true);
    for (const bool copia : {false, true}) {
        if (!p.beginDoc())
            return false;
        // Turned off once the first document has begun, so the second copy goes out without asking
        // again.
        p.setShowDialog(false);
        int linha = 1;
        for (const ItemSPC& item : ItensFormularioSPC(f, copia)) {
            for (; linha < item.linha; ++linha)
                p.newLine();
            p.font().bold = item.negrito;
            p.print(item.coluna, item.texto, false);
        }
        // The last item may have left bold on, and the font belongs to the printer, not to this
        // function.
        p.font().bold = false;
        p.newLine();
        p.newLine(4);
        p.endDoc(true);
    }
    return true;
}

// Turns the same items into millimetre positions, one page per copy. A column is 6 × 25.4 / 72,
// about 2.117 mm, so 80 columns take about 169.3 mm of the 210 mm width of A4.
report::Report RelatorioNegativacaoSPC(const FormularioSPC& f) {
    using namespace report;
    Report r(QStringLiteral("NegativacaoSPC"));
    r.setParam(QStringLiteral("pObs"), Dinheiro(f.nValor));
    r.setParam(QStringLiteral("pCod"), f.codigoEmpresa + QStringLiteral("/") + f.razaoSocial);
    // Courier New 10: 6 points a character, lines of 4.3 mm.
    const double coluna = 6 * 25.4 / 72;
    const double altura = 4.3;
    for (const bool copia : {false, true}) {
        PageLayout& p =
            r.addPage(PageSize::a4(), copia ? QStringLiteral("Pagina2") : QStringLiteral("Pagina"));
        p.margins = {15, 15, 10, 10};
        const QList<ItemSPC> itens = ItensFormularioSPC(f, copia, true);
        // Taken from the last item, since the two pages differ: 46 lines with the complement give
        // a band of 46 × 4.3 + 2 = 199.8 mm, and the copy's 44 lines give 191.2 mm.
        const int linhas = itens.last().linha;
        Band b(linhas * altura + 2);
        for (qsizetype k = 0; k < itens.size(); ++k) {
            const ItemSPC& i = itens[k];
            // On paper the next item of the line overstrikes a longer text; on the page the text
            // stops where the next item starts, so the two never print over each other.
            QString texto = i.texto;
            // The space is the distance to the next item's column. The street starts at 13 and the
            // next label at 40, so 27 characters fit whole and a longer street is cut to 26. The
            // last item of a line has no neighbour and isn't cut.
            if (k + 1 < itens.size() && itens[k + 1].linha == i.linha && itens[k + 1].coluna > i.coluna)
                if (const qsizetype espaco = itens[k + 1].coluna - i.coluna; texto.size() > espaco)
                    texto.truncate(espaco - 1); // a blank column before the next item
            // Blank texts are dropped after the cut. Neighbours are looked up in `itens`, not
            // among the printed items, so a dropped blank still limits the text before it.
            if (texto.trimmed().isEmpty())
                continue;
            // A value that starts right where its label ends ("MUNICIPIO:" then the city) reads
            // as one word on the page: it moves a millimetre to the right.
            const bool colado = k > 0 && itens[k - 1].linha == i.linha &&
                                itens[k - 1].coluna + itens[k - 1].texto.size() == i.coluna &&
                                !itens[k - 1].texto.endsWith(u' ');
            b << text(lit(texto), i.coluna * coluna + (colado ? 1.0 : 0.0), (i.linha - 1) * altura,
                      texto.size() * coluna + 1, altura)
                     .font(i.arial ? arial(10, i.negrito) : courier(10, i.negrito));
        }
        p.add(b);
    }
    return r;
}

} // namespace tulvar::receivables
