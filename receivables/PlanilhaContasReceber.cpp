/*
 * Exports open installments in two steps: ConsultaPlanilhaContas runs the query and
 * GravaPlanilhaContas turns its result into a sheet. The table kColunas joins the two, since each
 * sheet column finds its data by the field name the query gives it. The heading and cell helpers
 * depend on neither step and work on whatever worksheet they are given.
 */
#include "receivables/PlanilhaContasReceber.h"

#include "platform/sheet/Show.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>

namespace tulvar::receivables {

namespace {

struct Coluna {
    const char* titulo;
    double largura;
    const char* campo;
};

// The order here is the order on the sheet: entry k goes to column k + 1. A move among the last
// four entries must be matched in the constants below, and each `campo` must be a column of the
// query.
const Coluna kColunas[] = {
    {"Nº Venda", 22, "documento_vendas"},
    {"CÓDIGO", 13, "codigo_cliente"},
    {"CLIENTE", 45, "nome_cliente"},
    {"TELEFONE", 20, "telefone"},
    {"CPF DO CLIENTE", 14, "cpf"},
    {"ENDEREÇO DO CLIENTE", 45, "endereco"},
    {"NÚMERO", 5, "numero"},
    {"CEP", 10, "cep"},
    {"FORMA DE PAGAMENTO", 10, "descricao"},
    {"PARCELA", 10, "abc"},
    {"VENCIMENTO", 10, "vencimento"},
    {"VALOR", 10, "valor"},
    {"VALOR COM JUROS", 10, "valor_atual"},
};
// Columns J to M: the letter as text, the due date, the two amounts.
const int kParcela = 10, kVencimento = 11, kValor = 12, kValorAtual = 13;
// The heading fills rows 1 to 4 and row 5 stays empty; the first installment lands in row 7.
const int kLinhaTitulos = 6;

const QString kTexto = QStringLiteral("@");
const QString kData = QStringLiteral("dd/mm/yyyy");
} // namespace

void DestaquePlanilha(sheet::Worksheet& s, int linha, int coluna, double largura) {
    s.setBold(linha, coluna);
    s.setColumnWidth(coluna, largura);
    s.setAlign(linha, coluna, sheet::HAlign::Center);
    s.setBorder(linha, coluna, sheet::Border::Thin);
}

void CabecalhoPlanilha(sheet::Worksheet& s, const QString& titulo, const EmpresaPlanilha& empresa) {
    const QString cabecalho[] = {titulo, empresa.nome, QStringLiteral("Telefone: ") + empresa.telefone,
                                 QStringLiteral("Cidade/Estado: ") + empresa.cidade + QStringLiteral("/") +
                                     empresa.estado};
    for (int i = 0; i < 4; ++i) {
        s.setText(i + 1, 3, cabecalho[i]);
        DestaquePlanilha(s, i + 1, 3, 22);
    }
}

QString FormatoReaisPlanilha() {
    // The part after the semicolon shows negative amounts in parentheses; `_)` leaves the width of
    // a parenthesis after the others, so the digits line up.
    return QStringLiteral("\"R$ \"#,##0.00_);(\"R$ \"#,##0.00)");
}

QString ArquivoPlanilhaContasReceber() {
    return sheet::documentsFile(QStringLiteral("RELATORIO_CONTAS_A_RECEBER.xlsx"));
}

db::Result ConsultaPlanilhaContas(db::Connection& c, const parties::Periodo& vencimento, OrdemContas ordem,
                                  const parties::ParametrosJuros& j, const QDate& hoje) {
    // These parameters serve the expression put in at %1, so the two must change together. In the
    // query both limits of the period are included, and the inner join leaves out an installment
    // whose customer has no record.
    db::Params p = ParametrosValorAtual(j, hoje);
    p.append({QStringLiteral("de"), vencimento.de});
    p.append({QStringLiteral("ate"), vencimento.ate});
    p.append({QStringLiteral("pAVista"), QStringLiteral("À VISTA")});
    return c.exec(
        QStringLiteral("select r.documento_vendas, (select case when descricao is null then "
                       "cast(:pAVista as varchar) else descricao end from vendas1 where numero = "
                       "r.documento limit 1) as descricao, r.emissao, r.codigo_cliente, r.nome_cliente, "
                       "c.cpf, c.endereco, c.telefone, c.numero, c.cep, r.abc, r.vencimento, r.valor, "
                       "%1 as valor_atual "
                       "from receber r inner join clientes c on c.codigo = r.codigo_cliente "
                       "where r.recebido = 'N' and r.vencimento between :de and :ate")
                .arg(ExpressaoValorAtual()) +
            OrdemDasContas(ordem),
        p);
}

void GravaPlanilhaContas(const db::Result& tabela, const EmpresaPlanilha& empresa, const QString& arquivo,
                         const std::function<void(int feitas)>& avanca) {
    sheet::Workbook livro;
    sheet::Worksheet& s = livro.addSheet(QStringLiteral("Relatório de Contas a Receber"));
    // The heading comes before the titles because it sets column C to 22; the title loop then
    // widens it to 45 for the customer's name.
    CabecalhoPlanilha(s, QStringLiteral("Relatório de Contas a Receber"), empresa);
    int colunas[std::size(kColunas)];
    for (int k = 0; k < int(std::size(kColunas)); ++k) {
        s.setText(kLinhaTitulos, k + 1, QString::fromUtf8(kColunas[k].titulo));
        DestaquePlanilha(s, kLinhaTitulos, k + 1, kColunas[k].largura);
        colunas[k] = tabela.column(QLatin1String(kColunas[k].campo));
    }
    for (int i = 0; i < tabela.rows(); ++i) {
        const int linha = kLinhaTitulos + 1 + i;
        // The first nine columns go in as text, which keeps the leading zeros of a CPF or CEP.
        for (int k = 0; k < kParcela - 1; ++k)
            s.setText(linha, k + 1, tabela.text(i, colunas[k]));
        s.setNumberFormat(linha, kParcela, kTexto);
        s.setText(linha, kParcela, tabela.text(i, colunas[kParcela - 1]));
        s.setNumberFormat(linha, kVencimento, kData);
        // A missing due date leaves the cell empty, with its format already set.
        if (const auto d = tabela.date(i, colunas[kVencimento - 1]))
            s.setDate(linha, kVencimento, *d);
        for (int k : {kValor, kValorAtual}) {
            s.setNumberFormat(linha, k, FormatoReaisPlanilha());
            s.setNumber(linha, k, tabela.decimal(i, colunas[k - 1]));
        }
        if (avanca)
            avanca(i + 1);
    }
    // Creates the folder when it is missing, before the save needs it.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    livro.save(arquivo);
}

} // namespace tulvar::receivables
