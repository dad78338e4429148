/*
 * Checks, reads and prints the tax rates of table aliquotas. ChecaAliquota tests a code before the
 * post, and EhAliquotaDuplicada recognises the duplicate that the database itself refuses, which
 * covers a code taken between the lookup and the write. ConsultaAliquotas returns rows with the
 * two columns the text listing reads, while RelatorioAliquotas only describes a page and takes its
 * data from the view "Tabela".
 */
#include "fiscal/RegrasAliquotas.h"

#include "parties/ListagemMatricial.h"
#include "parties/QuadroRelatorio.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "shell/funcoes_texto.h"

using namespace tulvar;

QString ChecaAliquota(db::Connection& conexao, const QString& aliquota, const QString& anterior) {
    if (aliquota.trimmed().isEmpty())
        return QStringLiteral("Aliquota Não Informada !");
    // Both sides are trimmed, so an edit that touches only outer blanks counts as unchanged;
    // without this test a row saved under its own code would be found as its own duplicate.
    if (aliquota.trimmed() != anterior.trimmed()) {
        const db::Result r =
            conexao.exec(QStringLiteral("select aliquota from aliquotas where aliquota = :pAliq"),
                         {{QStringLiteral("pAliq"), aliquota}});
        if (r.rows() > 0)
            return QStringLiteral("Aliquota Já Cadastrada !");
    }
    return QString();
}

bool EhAliquotaDuplicada(const db::Error& erro) {
    return erro.isUniqueViolation() &&
           erro.serverMessage().contains(QLatin1String("\"aliquotas_aliquota_key\""));
}

db::Result ConsultaAliquotas(db::Connection& conexao, bool porDescricao) {
    return conexao.exec(
        QStringLiteral("SELECT * FROM aliquotas ") +
        (porDescricao ? QStringLiteral("ORDER BY descricao") : QStringLiteral("ORDER BY aliquota")));
}

QString TextoAliquotasImpressora() {
    // The text gets its full length before the call, because the library's answer comes back in
    // this same argument.
    QString aliquotas(79, QLatin1Char(' '));
    fiscal::iRetorno = fiscal::Bematech_FI_RetornoAliquotas(aliquotas);
    // The analysis takes no argument: the result reaches it through the shared iRetorno, so the
    // assignment has to come first.
    fiscal::Analisa_iRetorno_Ok();
    return QStringLiteral("Alíquotas Programadas:\r\r") + aliquotas;
}

void ImprimirRelatorioAliquotas(print::TextPrinter& printer, const QString& nomeEmpresa,
                                const QString& titulo, const db::Result& aliquotas, const QString& credito) {
    // Eight dashes and a blank span the 9 columns of the code, so the second run of dashes starts
    // where the description does.
    const QString regua = QStringLiteral("-------- ------------------------------");
    QList<QStringList> linhas;
    for (int i = 0; i < aliquotas.rows(); ++i)
        linhas.append({TextoAEsquerda(aliquotas.text(i, QStringLiteral("aliquota")), 9) +
                           TextoAEsquerda(aliquotas.text(i, QStringLiteral("descricao")), 30),
                       regua});
    parties::CabecalhoListagem cab;
    cab.NomeEmpresa = nomeEmpresa;
    cab.Titulo = titulo;
    cab.Colunas = {QStringLiteral("Aliquota Descrição"), regua};
    parties::ImprimirListagem(printer, cab, linhas, {}, credito);
}

report::Report RelatorioAliquotas() {
    using namespace tulvar::report;
    const QString tabela = QStringLiteral("Tabela");
    Report r(QStringLiteral("RelatorioAliquotas"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(7);
    cols << parties::Rotulo("Aliquota", 0, 1, 30) << parties::Rotulo("Descrição", 30, 1, 120)
         << hline(0, 6.5, w);
    Band det(5.5);
    det << parties::FundoAlternado(tabela, w, 5.5) << parties::Campo(QStringLiteral("aliquota"), 0, 0.3, 30)
        << parties::Campo(QStringLiteral("descricao"), 30, 0.3, 120);
    DataBand d(tabela);
    d.withHeader(cols).withDetail(det);
    // Keeps the captions on the page when there are no rates.
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}
