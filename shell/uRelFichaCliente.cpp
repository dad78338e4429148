/*
 * Prints a customer's register data and a summary of the unpaid installments as one sheet. Two
 * queries are read into results kept by the object, the report definition is built from rows of
 * caption and field cells, and its views are bound to those results by name. The order is to open
 * the queries, take the report and run it, then close; closing also destroys the report. The free
 * function at the end goes through that order once, with one guard around the reading and another
 * around the output.
 */
#include "shell/uRelFichaCliente.h"

#include "platform/ui/Guard.h"

#include "platform/core/Clock.h"
#include "platform/report/Render.h"
#include "shell/funcoes_mensagens.h"

using namespace tulvar;
using namespace tulvar::report;

namespace {

// The same names tie the fields of the report to the results bound in RvProject, so both sides
// have to use these constants.
const QString kCliente = QStringLiteral("DataView1");
const QString kResumo = QStringLiteral("DataView2");

FontSpec caption() {
    return arial(10, true);
}
FontSpec value() {
    return arial(10);
}

Expr cli(const QString& column, const Format& f = {}) {
    return field(kCliente, column, f);
}
Expr res(const QString& column, const Format& f) {
    return field(kResumo, column, f);
}

// A row of captions and their fields: (caption, x, caption width, field, field width).
struct Cell {
    const char16_t* caption;
    double x;
    double captionWidth;
    Expr value;
    double valueWidth;
    bool right = false;
};

// Each cell is placed by its own x, with nothing moved to make room. A cell at 0 with a caption of
// 35 puts its value at 36.5, and with a value width of 40 it ends at 76.5.
Band row(std::initializer_list<Cell> cells, double height = 6) {
    Band b(height);
    for (const Cell& c : cells) {
        b << text(lit(QString::fromUtf16(c.caption)), c.x, 0.5, c.captionWidth, 5).font(caption());
        // A small gap after the caption keeps its last letter off the value's first.
        Element v = text(c.value, c.x + c.captionWidth + 1.5, 0.5, c.valueWidth, 5).font(value());
        if (c.right)
            v.right();
        b << v;
    }
    return b;
}

// A caption with a text that wraps over as many lines as it needs.
Band multiLine(const char16_t* captionText, const Expr& e) {
    Band b(6);
    // The value starts right at 35 and is 155 wide, which fills the line to 190.
    b << text(lit(QString::fromUtf16(captionText)), 0, 0.5, 35, 5).font(caption())
      << text(e, 35, 0.5, 155, 5).font(value()).wrap();
    return b;
}

} // namespace

TRelFichaCliente::TRelFichaCliente(db::Connection& conexao) : conexao_(conexao) {}

// The column names are the ones the report's fields ask for, so a column dropped here leaves a
// field without data.
QString TRelFichaCliente::SqlCliente() {
    return QStringLiteral("SELECT codigo, nome, endereco, numero, bairro, cep, complemento, nome_cidade, "
                          "nome_estado, telefone, cpf, "
                          "rg, nascimento,\n"
                          "nome_empresa, telefone_empresa, nome_conjuge, limite, situacao, obs, autoriza1, "
                          "autoriza2, obs2_clientes "
                          "FROM clientes WHERE codigo = :pCod");
}

// Sums without GROUP BY give one row even for a customer with no open installments, with NULL in
// the plain sums. A NULL `vencimento` fails the comparison and counts as still to come. The
// average divides by 1 when nothing is overdue; with installments 10 and 5 days late it is 15 / 2
// = 7.
QString TRelFichaCliente::SqlResumo() {
    return QStringLiteral(
        "SELECT SUM(CASE WHEN vencimento <= :pData THEN 1 ELSE 0 END) AS qtd_vencidas,\n"
        "SUM(CASE WHEN vencimento <= :pData THEN COALESCE(valor, 0) ELSE 0 END) AS valor_vencido,\n"
        "SUM(CASE WHEN vencimento <= :pData THEN :pData - vencimento ELSE 0 END) AS dias,\n"
        "SUM(CASE WHEN vencimento <= :pData THEN 0 ELSE 1 END) AS qtd_vencer,\n"
        "SUM(CASE WHEN vencimento <= :pData THEN 0 ELSE COALESCE(valor, 0) END) AS valor_vencer,\n"
        "COALESCE(SUM(CASE WHEN vencimento <= :pData THEN :pData - vencimento ELSE 0 END) / (CASE WHEN "
        "SUM(CASE "
        "WHEN vencimento <= :pData THEN 1 ELSE 0 END) = 0 THEN 1 ELSE SUM(CASE WHEN vencimento <= :pData "
        "THEN 1 "
        "ELSE 0 END) END) , 0) AS media_dias_atraso\n"
        "FROM receber WHERE codigo_cliente = :pCod AND recebido = :pN");
}

void TRelFichaCliente::AbreConsultas(qint64 CodigoCliente, const QDate& hoje) {
    // Both are read before either replaces what is open, so a failure leaves them as they were.
    db::Result cliente = conexao_.exec(SqlCliente(), {{QStringLiteral("pCod"), CodigoCliente}});
    // `recebido` = "N" keeps paid installments out, and `hoje` comes from the caller so that every
    // figure is measured against the same day.
    db::Result resumo = conexao_.exec(SqlResumo(), {{QStringLiteral("pData"), hoje},
                                                    {QStringLiteral("pCod"), CodigoCliente},
                                                    {QStringLiteral("pN"), QStringLiteral("N")}});
    Tabela_ = std::move(cliente);
    Tabela2_ = std::move(resumo);
}

TResumoPrestacoes TRelFichaCliente::Resumo() const {
    TResumoPrestacoes r;
    // Without a row, as before AbreConsultas, the zeros of the struct stand.
    if (Tabela2_.isEmpty())
        return r;
    r.qtd_vencidas = Tabela2_.integerOr(0, QStringLiteral("qtd_vencidas"), 0);
    r.valor_vencido = Tabela2_.decimalOr(0, QStringLiteral("valor_vencido"));
    r.dias = Tabela2_.integerOr(0, QStringLiteral("dias"), 0);
    r.qtd_vencer = Tabela2_.integerOr(0, QStringLiteral("qtd_vencer"), 0);
    r.valor_vencer = Tabela2_.decimalOr(0, QStringLiteral("valor_vencer"));
    r.media_dias_atraso = Tabela2_.integerOr(0, QStringLiteral("media_dias_atraso"), 0);
    return r;
}

// Builds a fresh report on each call. The object keeps it, so the reference returned holds only
// until the next call or FechaConsultas.
Report& TRelFichaCliente::RvProject(const QString& NomeEmpresa) {
    report_ = std::make_unique<Report>(RelatorioConsultaCadastroCliente());
    report_->setParam(QStringLiteral("pEmpresa"), NomeEmpresa);
    report_->setParam(QStringLiteral("pCabecalho"), QStringLiteral("Consulta Cadastro Cliente"));
    report_->setParam(QStringLiteral("pObs"), QString());
    report_->bind(kCliente, Tabela_);
    report_->bind(kResumo, Tabela2_);
    return *report_;
}

void TRelFichaCliente::FechaConsultas() {
    // The report goes first, so it does not stay bound to results that are being emptied.
    report_.reset();
    Tabela_ = db::Result();
    Tabela2_ = db::Result();
}

Report RelatorioConsultaCadastroCliente() {
    Report r(QStringLiteral("Relatorio"));
    PageLayout& p = r.addPage(PageSize::a4(), QStringLiteral("Pagina"));
    // A4 is 210 mm wide, so margins of 10 leave the 190 that the full-width texts and lines use.
    p.margins = {10, 10, 10, 10};

    p.pageHeader = Band(30);
    p.pageHeader << text(param(QStringLiteral("pCabecalho")), 0, 0, 190, 6).font(arial(12, true))
                 << text(param(QStringLiteral("pEmpresa")), 0, 6, 190, 6).font(arial(12, true))
                 << text(param(QStringLiteral("pObs")), 0, 12, 190, 6).font(arial(12, true))
                 << hline(0, 19, 190)
                 << text(lit("Impresso Em: ") + var(Variable::DateShort) + lit(" Às: ") +
                             var(Variable::TimeShort),
                         0, 20, 190, 5)
                        .font(arial(10, true))
                 << hline(0, 26, 190);
    p.pageFooter = Band(8);
    p.pageFooter << text(pageOfTotal(), 0, 2, 190, 5).font(value()).center();

    // A customer without open installments has NULL sums; zeroWhenEmpty prints them as zero and
    // not as a blank.
    const Format money = Format::number(QStringLiteral("#,##0.00")).zeroWhenEmpty();
    const Format whole = Format::number(QStringLiteral("0")).zeroWhenEmpty();
    p.add(row({{u"Código", 0, 35, cli(QStringLiteral("codigo")), 40}}));
    p.add(row({{u"Cliente", 0, 35, cli(QStringLiteral("nome")), 155}}));
    p.add(row({{u"Endereço", 0, 35, cli(QStringLiteral("endereco")), 75},
               {u"Nº", 110, 8, cli(QStringLiteral("numero")), 17},
               {u"Complemento", 135, 27, cli(QStringLiteral("complemento")), 28}}));
    p.add(row({{u"Bairro", 0, 35, cli(QStringLiteral("bairro")), 75},
               {u"CEP", 110, 10, cli(QStringLiteral("cep")), 30}}));
    p.add(row({{u"Cidade", 0, 35, cli(QStringLiteral("nome_cidade")), 75},
               {u"Estado", 110, 15, cli(QStringLiteral("nome_estado")), 10},
               {u"Telefone", 135, 20, cli(QStringLiteral("telefone")), 35}}));
    p.add(row({{u"CPF", 0, 35, cli(QStringLiteral("cpf")), 40},
               {u"RG", 75, 10, cli(QStringLiteral("rg")), 35},
               {u"Nascimento", 122, 25, cli(QStringLiteral("nascimento"), Format::shortDate()), 25}}));
    p.add(row({{u"Trabalho", 0, 35, cli(QStringLiteral("nome_empresa")), 95},
               {u"Telefone", 135, 20, cli(QStringLiteral("telefone_empresa")), 35}}));
    p.add(row({{u"Conjuge", 0, 35, cli(QStringLiteral("nome_conjuge")), 155}}));
    p.add(row({{u"Limite De Compra", 0, 35, cli(QStringLiteral("limite"), money), 30, true}}));
    // The first cell is only a heading, with an empty value of width 0. The count then runs from
    // 50 + 10 + 1.5 = 61.5 to 76.5, short of the amount's caption at 80.
    p.add(row({{u"Prestações Vencidas", 0, 45, lit(QString()), 0},
               {u"QTD", 50, 10, res(QStringLiteral("qtd_vencidas"), whole), 15, true},
               {u"Valor", 80, 12, res(QStringLiteral("valor_vencido"), money), 30, true}}));
    p.add(row({{u"Prestações A Vencer", 0, 45, lit(QString()), 0},
               {u"QTD", 50, 10, res(QStringLiteral("qtd_vencer"), whole), 15, true},
               {u"Valor", 80, 12, res(QStringLiteral("valor_vencer"), money), 30, true}}));
    p.add(row({{u"Média Dias De Atraso", 0, 45, res(QStringLiteral("media_dias_atraso"), whole), 30, true}}));
    p.add(row({{u"Situação", 0, 35, cli(QStringLiteral("situacao")), 155}}));
    p.add(multiLine(u"Observações", cli(QStringLiteral("obs"))));
    // The second authorization has no caption: its value starts at 115 + 0 + 1.5 = 116.5, just
    // where the first one's ends (45 + 1.5 + 70).
    p.add(row({{u"Autorização de Compra", 0, 45, cli(QStringLiteral("autoriza1")), 70},
               {u"", 115, 0, cli(QStringLiteral("autoriza2")), 75}}));
    p.add(multiLine(u"Observações", cli(QStringLiteral("obs2_clientes"))));
    return r;
}

void ConsultaCadastroCliente(db::Connection& conexao, qint64 CodigoCliente, const QString& NomeEmpresa,
                             QWidget* parent) {
    TRelFichaCliente ficha(conexao);
    // When the read fails neither result was replaced, so there is nothing to print or close.
    if (!tulvar::ui::guarded([&] { ficha.AbreConsultas(CodigoCliente, Clock::today()); }))
        return;
    // A guard of its own lets the closing below run even when the report fails.
    tulvar::ui::guarded([&] { execute(ficha.RvProject(NomeEmpresa), parent); });
    ficha.FechaConsultas();
}
