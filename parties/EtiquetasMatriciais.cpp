/*
 * Selects customers or their dependants by birthday, turns rows into label lines and prints each
 * label as its own text job. A birthday range is compared through one number made of month and
 * day, and that rule exists twice, in C++ and in SQL, so a change to one needs the same change in
 * the other. The queries feed the line builders by column name, and the caller puts the resulting
 * lines into a run. The run asks for the printer when first needed, offers a position test and
 * then prints the labels.
 */
#include "parties/EtiquetasMatriciais.h"

#include "shell/funcoes_mensagens.h"

#include <QCoreApplication>

#include <memory>

namespace tulvar::parties {

namespace {
// Gives days of the year a sortable number: 25/01 is 125, 05/02 is 205 and 20/12 is 1220. Gaps
// between months do no harm, as the numbers are only compared.
int chave(int mes, int dia) {
    return mes * 100 + dia;
}

db::Params parametrosFaixa(const FaixaAniversario& f) {
    return {{QStringLiteral("pDe"), chave(f.mesDe, f.diaDe)},
            {QStringLiteral("pAte"), chave(f.mesAte, f.diaAte)}};
}

// The birthday as month * 100 + day, and whether it lies in :pDe..:pAte (across the turn of the
// year when :pAte is before :pDe).
QString naFaixa(const QString& coluna) {
    // The same expression stands in for both comparisons of the CASE. The column name goes into
    // the SQL as text, so it must come from the code and not from input.
    const QString k = QStringLiteral("(EXTRACT(MONTH FROM %1) * 100 + EXTRACT(DAY FROM %1))").arg(coluna);
    return QStringLiteral("(%1 IS NOT NULL AND CASE WHEN CAST(:pDe AS INTEGER) <= CAST(:pAte AS INTEGER) "
                          "THEN %2 BETWEEN CAST(:pDe AS INTEGER) AND CAST(:pAte AS INTEGER) "
                          "ELSE %2 >= CAST(:pDe AS INTEGER) OR %2 <= CAST(:pAte AS INTEGER) END)")
        .arg(coluna, k);
}
} // namespace

bool FaixaAniversario::contem(const QDate& nascimento) const {
    if (!nascimento.isValid())
        return false;
    const int k = chave(nascimento.month(), nascimento.day());
    const int de = chave(mesDe, diaDe), ate = chave(mesAte, diaAte);
    // From 20/12 to 10/01 the bounds are 1220 and 110, so the range wraps: 25/12 (1225) passes the
    // first test, 05/01 (105) the second, and 15/06 (615) neither.
    return de <= ate ? (k >= de && k <= ate) : (k >= de || k <= ate);
}

std::optional<QDate> DiaMesAniversario(const QString& texto) {
    // 2000 is a leap year, so 29/02 is accepted. The year only completes the date, and callers use
    // just the day and month.
    const QDate d =
        QDate::fromString(texto.trimmed() + QStringLiteral("/2000"), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<FaixaAniversario> FaixaDosCampos(const QString& de, const QString& ate) {
    const auto a = DiaMesAniversario(de), b = DiaMesAniversario(ate);
    if (!a || !b)
        return std::nullopt;
    // The fields are filled by position, day before month. All four are integers, so a swapped
    // pair would compile unnoticed.
    return FaixaAniversario{a->day(), a->month(), b->day(), b->month()};
}

db::Result ConsultaEtiquetasAniversariantes(db::Connection& c, const FaixaAniversario& f) {
    // The first sort key puts days from the range's start onward before those after the turn of
    // the year: for 20/12 to 10/01, 25/12 gets 0 and 05/01 gets 1. In a range that does not wrap,
    // each row gets 0 and plain month and day decide.
    return c.exec(
        QStringLiteral("SELECT codigo, nome, endereco, bairro, nome_cidade, nome_estado, cep, nascimento "
                       "FROM clientes WHERE ") +
            naFaixa(QStringLiteral("nascimento")) +
            QStringLiteral(" ORDER BY CASE WHEN EXTRACT(MONTH FROM nascimento) * 100 + "
                           "EXTRACT(DAY FROM nascimento) >= CAST(:pDe AS INTEGER) THEN 0 ELSE 1 END, "
                           "EXTRACT(MONTH FROM nascimento), EXTRACT(DAY FROM nascimento), codigo"),
        parametrosFaixa(f));
}

db::Result ConsultaEtiquetasFilhosAniversariantes(db::Connection& c, const FaixaAniversario& f) {
    QStringList partes;
    // One select per dependant slot, where the number serves both as the slot value and as the
    // suffix of the column names. A customer with two dependants in the range gives two rows. The
    // four parts share the same two range parameters, and the final ORDER BY sorts the whole
    // union.
    for (int i = 1; i <= 4; ++i)
        partes << QStringLiteral("SELECT codigo, %1 AS slot, nome_dependente%1 AS nome, endereco, bairro, "
                                 "nome_cidade, nome_estado, cep FROM clientes WHERE ")
                          .arg(i) +
                      naFaixa(QStringLiteral("nascimento_dependente%1").arg(i));
    return c.exec(partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY codigo, slot"),
                  parametrosFaixa(f));
}

db::Result ConsultaEtiquetaCliente(db::Connection& c, qint64 codigo) {
    return c.exec(QStringLiteral("SELECT codigo, nome, telefone, endereco, numero, bairro, nome_cidade, "
                                 "nome_estado, cep FROM clientes WHERE codigo = :nCod"),
                  {{QStringLiteral("nCod"), codigo}});
}

namespace {
// The separators stay even when a field is empty.
QString cidade(const db::Result& r, int i) {
    return r.text(i, QStringLiteral("nome_cidade")) + QStringLiteral(" - ") +
           r.text(i, QStringLiteral("nome_estado")) + QStringLiteral(" - ") +
           r.text(i, QStringLiteral("cep"));
}
} // namespace

// Serves both birthday queries, because the dependants' query returns the dependant's name under
// the alias nome.
QStringList LinhasEtiquetaAniversario(const db::Result& r, int i) {
    return {r.text(i, QStringLiteral("nome")), r.text(i, QStringLiteral("endereco")),
            r.text(i, QStringLiteral("bairro")), cidade(r, i)};
}

// Needs a row of ConsultaEtiquetaCliente, as the birthday queries do not select telefone or
// numero.
QStringList LinhasEtiquetaCliente(const db::Result& r, int i, bool comTelefone) {
    QStringList l{r.text(i, QStringLiteral("codigo")) + QStringLiteral("   ") +
                  r.text(i, QStringLiteral("nome"))};
    if (comTelefone)
        l << QStringLiteral("TELEFONE: ") + r.text(i, QStringLiteral("telefone"));
    l << r.text(i, QStringLiteral("endereco"))
      << r.text(i, QStringLiteral("bairro")) + QStringLiteral(" - ") + r.text(i, QStringLiteral("numero"))
      << cidade(r, i);
    return l;
}

QStringList LinhasTesteAniversario() {
    // Six lines match a printed birthday label: its four text lines and the empty line before and
    // after them.
    return QStringList(6, QString(35, u'x'));
}

QStringList LinhasTesteCliente(bool comTelefone) {
    return QStringList(comTelefone ? 5 : 4, QString(40, u'x'));
}

void ConfiguraImpressoraEtiquetasClientes(print::TextPrinter& printer, bool condensada) {
    printer.paper() = print::TextPrinter::Paper{80, 66, false};
    // Starts from the default font and replaces the printer's font whole, so nothing set earlier
    // carries over. Without condensada the defaults of Font apply.
    print::TextPrinter::Font f;
    if (condensada) {
        f.size = print::TextPrinter::FontSize::Condensed;
        f.pitch = print::TextPrinter::Pitch::Cpi12;
    }
    printer.font() = f;
    printer.setQuality(condensada ? print::TextPrinter::Quality::LetterQuality
                                  : print::TextPrinter::Quality::Draft);
    printer.setLineSpacing(print::TextPrinter::LineSpacing::Lpi6);
    printer.setFoldAccents(true);
}

// No form is ejected, so the paper stops right after the closing empty line and the next label
// starts there. The number of lines sent therefore sets the step from label to label, and adding
// or removing one shifts the labels that follow.
void ImprimeEtiquetaMatricial(print::TextPrinter& printer, const QStringList& linhas) {
    printer.beginDoc();
    printer.newLine();
    for (const QString& l : linhas)
        printer.print(0, l);
    printer.newLine();
    printer.endDoc(false);
}

void ImprimeEtiquetasMatriciais(const ExecucaoEtiquetas& e) {
    std::unique_ptr<print::TextPrinter> printer;
    // The printer is chosen once, for the run's first job.
    const auto impressora = [&]() -> print::TextPrinter* {
        // A cancelled dialog leaves the pointer null, and both callers then end the run. Once
        // chosen, the same configured printer serves the tests and the labels.
        if (!printer) {
            const auto nome = e.escolheImpressora();
            if (!nome)
                return nullptr;
            printer = std::make_unique<print::TextPrinter>(*nome);
            ConfiguraImpressoraEtiquetasClientes(*printer, e.condensada);
        }
        return printer.get();
    };
    // Asked before the printer dialog, which opens only when there is something to print:
    // answering No with an empty list shows no dialog at all. After Yes, one test always precedes
    // the question about repeating it.
    if (Pergunta(QStringLiteral("Deseja Fazer Teste De Posicionamento ?"))) {
        do {
            print::TextPrinter* p = impressora();
            if (!p)
                return;
            p->beginDoc();
            for (const QString& l : e.linhasTeste)
                p->print(0, l);
            p->endDoc(false);
        } while (Pergunta(QStringLiteral("Deseja Fazer Teste De Posicionamento Novamente ?")));
    }
    for (const QStringList& etiqueta : e.etiquetas) {
        print::TextPrinter* p = impressora();
        if (!p)
            return;
        ImprimeEtiquetaMatricial(*p, etiqueta);
        // Keeps the windows responsive during a long run. Other handlers may run here while the
        // loop is still reading e, so the caller must keep it alive and unchanged until the run
        // returns.
        QCoreApplication::processEvents();
    }
}

} // namespace tulvar::parties
