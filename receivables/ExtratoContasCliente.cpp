/*
 * Makes the statement of a customer's open installments with interest up to a given day, as a text
 * listing and as a page report. One query gives the installments with interest and total already
 * computed, another the customer's record, and both layouts take the two results side by side. The
 * interest rule exists once, as SQL text, so the layouts only show and add its figures. The rate
 * in the heading is passed separately from the rate bound in the query, and the caller has to give
 * the same one to both.
 */
#include "receivables/ExtratoContasCliente.h"

#include "parties/ListagemMatricial.h"
#include "parties/QuadroRelatorio.h"
#include "platform/core/Format.h"
#include "receivables/CamposListagem.h"
#include "shell/funcoes_texto.h"

using namespace tulvar::report;
using tulvar::print::TextPrinter;

namespace tulvar::receivables {

namespace {

// The groups end at 60, 75 and 90, where the three right-aligned amounts end: 11 + 11 + 11 + 12 =
// 45 for the first fields, then 15 for each amount.
const QString kRegua =
    QStringLiteral("---------- ---------- ---------- ------------ -------------- -------------- "
                   "--------------");

// A customer without a record gives empty text, so the labels still print with blanks behind them.
QString Texto(const db::Result& r, const char* coluna) {
    return r.rows() > 0 ? r.text(0, QLatin1String(coluna)) : QString();
}

// The customer's record under the banner of the first page.
void ImprimirCadastro(TextPrinter& p, const db::Result& c) {
    const auto campo = [&](const char* coluna, int largura) {
        return TextoAEsquerda(Texto(c, coluna), largura);
    };
    const auto dia = [&](const char* coluna) {
        // The row count is checked first because the date is read straight from row 0.
        return TextoAEsquerda(c.rows() > 0 ? DataDaLinha(c, 0, QLatin1String(coluna)) : QString(), 10);
    };
    // Every value is padded to a fixed width, which keeps a second label on the same line at the
    // same place whatever the first value's length: " CPF: " starts after 8 + 25 characters.
    const QString linhas[] = {
        QStringLiteral("Endereço: ") +
            TextoAEsquerda(Texto(c, "endereco") + QStringLiteral(" - ") + Texto(c, "bairro"), 75),
        QStringLiteral("Cidade: ") + campo("cidade", 25) + QStringLiteral(" CPF: ") + campo("cpf", 14),
        QStringLiteral("RG: ") + campo("rg", 12),
        QStringLiteral("Telefone Res.: ") + campo("telefone", 15),
        QStringLiteral("Emprego: ") + campo("nome_empresa", 41) + QStringLiteral(" Telefone Emp.: ") +
            campo("telefone_empresa", 15),
        QStringLiteral("Endereço Emp.: ") + campo("endereco_empresa", 45),
        QStringLiteral("Nome Conj.: ") + campo("nome_conjuge", 45),
        QStringLiteral("Emprego Conj.: ") + campo("nome_empresa_conj", 45),
        QStringLiteral("Referência Pessoal: ") + campo("referencia_pessoal1", 45),
        QStringLiteral("Observação: ") + campo("obs1", 45),
        QStringLiteral("Última Compra: ") + dia("ultima_compra") + QStringLiteral(" Último Pagto: ") +
            dia("ultimo_pagto"),
        QStringLiteral("Situação SPC: ") + campo("situacao", 15) + QStringLiteral(" Vendedor: ") +
            campo("nome_vendedor", 45)};
    for (const QString& l : linhas)
        p.print(0, l);
}

} // namespace

// Simple interest by the day: a monthly percentage divided by 100 and by 30 days gives the 3000.
// An amount of 300.00 that is 10 days late at 2 % a month yields 300 * 10 * 2 / 3000 = 2.00. An
// installment due on the day itself, due later or without a due date yields 0. A statement using
// this text must have a `valor` and a `vencimento` column and bind `pData` and `pJuros`.
QString JurosAteAData() {
    return QStringLiteral(
        "CASE WHEN vencimento < CAST(:pData AS date) THEN ROUND(COALESCE(valor, 0) * "
        "(CAST(:pData AS date) - vencimento) * CAST(:pJuros AS numeric) / 3000, 2) ELSE 0 END");
}

db::Result ConsultaExtratoCliente(db::Connection& c, qint64 cliente, const Decimal& juros,
                                  const QDate& hoje) {
    const QString j = JurosAteAData();
    // `arg` replaces both `%1` with the same expression, so the total is exactly the amount plus
    // the interest shown, already rounded to cents. The rounding is per installment, and the sums
    // at the foot add the rounded figures.
    return c.exec(
        QStringLiteral("SELECT lancamento, emissao, vencimento, documento, abc, COALESCE(valor, 0) AS "
                       "valor, %1 AS valor_juros, COALESCE(valor, 0) + %1 AS valor_com_juros "
                       "FROM receber WHERE codigo_cliente = :pCod AND recebido = :pN ORDER BY lancamento")
            .arg(j),
        {{QStringLiteral("pCod"), cliente},
         {QStringLiteral("pN"), QStringLiteral("N")},
         {QStringLiteral("pJuros"), QVariant::fromValue(juros)},
         {QStringLiteral("pData"), hoje}});
}

db::Result ConsultaCadastroExtrato(db::Connection& c, qint64 cliente) {
    // `nome_cidade` is renamed because both layouts ask for `cidade`; the other columns keep the
    // names they are read by.
    return c.exec(
        QStringLiteral("SELECT codigo, nome, endereco, bairro, nome_cidade AS cidade, cpf, rg, telefone, "
                       "nome_empresa, telefone_empresa, endereco_empresa, nome_conjuge, "
                       "nome_empresa_conj, referencia_pessoal1, obs1, ultima_compra, ultimo_pagto, "
                       "situacao, nome_vendedor FROM clientes WHERE codigo = :pCod"),
        {{QStringLiteral("pCod"), cliente}});
}

QString TextoClienteJuros(const QString& nome, qint64 cliente, const Decimal& juros) {
    // The rate is the percentage per month that `JurosAteAData` expects, 2 for 2 %, not a
    // fraction.
    return QStringLiteral("Cliente: ") + nome + QStringLiteral(" Código: ") + QString::number(cliente) +
           QStringLiteral(" - % Juros Ao Mês: ") + Dinheiro(juros);
}

void ImprimirExtratoCliente(TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                            const QString& cabecalhoCliente, const db::Result& tabela,
                            const db::Result& cadastro) {
    parties::CabecalhoListagem cab;
    cab.NomeEmpresa = nomeEmpresa;
    cab.Titulo = titulo;
    cab.Subtitulos = {cabecalhoCliente};
    parties::TListagemMatricial banner(printer, cab);
    // The banner in normal size on every page, the record on the first only, the column
    // headings condensed.
    const auto cabecalho = [&] {
        CabecalhoExtrato(
            banner,
            [&] {
                // The page is asked for when the heading is printed, not when the closure is made,
                // so the record is left out from the second page on.
                if (printer.currentPage() == 1)
                    ImprimirCadastro(printer, cadastro);
                printer.newLine();
            },
            {QStringLiteral(
                 "Lançamento Emissão    Vencimento Documento    Valor          Juros          Total"),
             kRegua});
    };
    Decimal valor, juros, total;
    banner.BeginDoc();
    for (int i = 0; i < tabela.rows(); ++i) {
        cabecalho();
        // Amount, interest and total are each read from the row and added separately; nothing is
        // computed again here.
        const Decimal v = tabela.decimalOr(i, QStringLiteral("valor"));
        const Decimal j = tabela.decimalOr(i, QStringLiteral("valor_juros"));
        const Decimal t = tabela.decimalOr(i, QStringLiteral("valor_com_juros"));
        valor += v;
        juros += j;
        total += t;
        printer.print(0, TextoAEsquerda(tabela.text(i, QStringLiteral("lancamento")), 11) +
                             TextoAEsquerda(DataDaLinha(tabela, i, QStringLiteral("emissao")), 11) +
                             TextoAEsquerda(DataDaLinha(tabela, i, QStringLiteral("vencimento")), 11) +
                             TextoAEsquerda(tabela.text(i, QStringLiteral("documento")) +
                                                QStringLiteral("/") + tabela.text(i, QStringLiteral("abc")),
                                            12) +
                             TextoADireita(Dinheiro(v), 15) + TextoADireita(Dinheiro(j), 15) +
                             TextoADireita(Dinheiro(t), 15));
        printer.print(0, kRegua);
    }
    // A customer with nothing open still gets the banner and the record above the zero totals.
    cabecalho();
    // The label takes the 45 characters of the four fields before the amounts, so the three totals
    // fall under their columns.
    printer.print(0, TextoAEsquerda(QStringLiteral("Total"), 45) + TextoADireita(Dinheiro(valor), 15) +
                         TextoADireita(Dinheiro(juros), 15) + TextoADireita(Dinheiro(total), 15));
    printer.newLine();
    printer.endDoc(true);
}

// Sets up two bands: the customer's record, read from the view `Tabela2`, and below it the
// installments from the view `tabela`. The caller has to supply both under these names.
Report RelatorioExtratoCliente() {
    Report r(QStringLiteral("RelatorioExtratoContasAReceberPorCliente"));
    PageLayout& p = parties::QuadroLista(r, PageSize::mm(210, 280));
    const double w = p.bodyWidth();
    const QString cad = QStringLiteral("Tabela2");
    const auto dado = [&](const Expr& e, double x, double y, double largura) {
        return text(e, x, y, largura, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true});
    };
    // Names the view explicitly, as the record does not belong to the data band; the installment
    // fields further down are given without a view.
    const auto de = [&](const char* coluna, const Format& f = {}) {
        return field(cad, QString::fromLatin1(coluna), f);
    };
    const struct {
        const char* rotulo;
        Expr valor;
    } campos[] = {
        {"Endereço", de("endereco") + lit(QStringLiteral(" - ")) + de("bairro")},
        {"Cidade", de("cidade")},
        {"CPF", de("cpf")},
        {"RG", de("rg")},
        {"Telefone  Res.", de("telefone")},
        {"Emprego", de("nome_empresa")},
        {"Telefone  Emp.", de("telefone_empresa")},
        {"Endereço  Emp.", de("endereco_empresa")},
        {"Nome  Conj.", de("nome_conjuge")},
        {"Emprego  Conj.", de("nome_empresa_conj")},
        {"Referência  Pessoal", de("referencia_pessoal1")},
        {"Observação", de("obs1")},
        {"Última  Compra", de("ultima_compra", Format::shortDate())},
        {"Último Pagto", de("ultimo_pagto", Format::shortDate())},
        {"Situação  SPC", de("situacao")},
        {"Vendedor", de("nome_vendedor")},
    };
    // The 16 fields go in two columns, hence 8 lines of 5.5 plus a margin of 3. Adding another
    // pair means raising the 8 here and in the line drawn below.
    Band cliente(8 * 5.5 + 3, QStringLiteral("Cliente"));
    int i = 0;
    for (const auto& c : campos) {
        // Even positions go left and odd ones right, and the integer division gives the line:
        // field 5, "Emprego", lands at half the width and at 2 * 5.5 + 1 = 12.
        const double x = (i % 2) * w / 2, y = (i / 2) * 5.5 + 1;
        cliente << parties::Rotulo(c.rotulo, x, y, 35) << dado(c.valor, x + 36, y, w / 2 - 38);
        ++i;
    }
    cliente << hline(0, 8 * 5.5 + 2, w);
    p.add(cliente);

    const double xs[] = {0, 25, 50, 75, 105, 135, 165};
    Band cols(7);
    // The counter runs on through both loops, so four labels take positions 0 to 3 and the amounts
    // 4 to 6.
    int k = 0;
    for (const char* c : {"Lançamento", "Emissão", "Vencimento", "Documento"})
        cols << parties::Rotulo(c, xs[k++], 1, 28);
    for (const char* c : {"Valor", "Juros", "Total"})
        cols << parties::Rotulo(c, xs[k++], 1, 25).right();
    cols << hline(0, 6.5, w);
    const Format dinheiro = parties::FormatoDinheiro().zeroWhenEmpty();
    Band det(6);
    det << parties::Campo(QStringLiteral("lancamento"), xs[0], 0.3, 24)
        << parties::Campo(QStringLiteral("emissao"), xs[1], 0.3, 24, Format::shortDate())
        << parties::Campo(QStringLiteral("vencimento"), xs[2], 0.3, 24, Format::shortDate())
        << dado(field(QStringLiteral("documento")) + lit(QStringLiteral("/")) + field(QStringLiteral("abc")),
                xs[3], 0.3, 29);
    Band rodape(8);
    rodape << parties::Rotulo("Total", 0, 1.5, 30);
    // Back to the first amount column, as the heading loops left the counter at 7.
    k = 4;
    // Builds each amount's row field and its total together from one column name and one position,
    // which keeps them aligned.
    for (const char* c : {"valor", "valor_juros", "valor_com_juros"}) {
        det << parties::Campo(QString::fromLatin1(c), xs[k], 0.3, 25, dinheiro).right();
        rodape << text(sum(QString::fromLatin1(c), dinheiro, Scope::Band), xs[k], 1.5, 25, 5)
                      .font(arial(9, true))
                      .right();
        ++k;
    }
    det << hline(0, 5.5, w, 0.1);
    DataBand d(QStringLiteral("tabela"));
    d.withHeader(cols).withDetail(det).withFooter(rodape);
    // A customer who owes nothing still gets the headings and zero totals under the record.
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

} // namespace tulvar::receivables
