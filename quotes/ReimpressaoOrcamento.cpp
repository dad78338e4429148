/*
 * Prints a stored quote again or writes it as a PDF for a mail. Both ways first mark the data as
 * the maintenance's and work out the margin afresh. Printing wants a finished quote and takes the
 * printer code from the station's settings; the mail way returns the file, subject and customer
 * code, and leaves the sending to its caller.
 */
#include "quotes/ReimpressaoOrcamento.h"

#include "platform/core/Failure.h"
#include "platform/report/Render.h"
#include "quotes/RelatorioOrcamento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tulvar::quotes {

const char* const kNaoFinalizado = "Impossível Imprimir Orçamento! Não Foi Finalizado!";

namespace {

// The maintenance's layouts over the stored quote, with the margin of its items as they are now.
TDadosSlipOrcamento DadosManutencao(db::Connection& c, qint64 numero, TDadosSlipOrcamento dados) {
    dados.manutencao = true;
    dados.margem = CodigoMargem(MargemMediaOrcamento(c, numero));
    return dados;
}

} // namespace

bool ImprimirOrcamento(db::Connection& c, int estacao, qint64 numero, TDadosSlipOrcamento dados,
                       const TDialogosImpressao& d, QWidget* pai) {
    const auto h = c.exec(QStringLiteral("select lancado from orcamentos1 where numero = :pNum"),
                          {{QStringLiteral("pNum"), numero}});
    // A number that does not exist gets the same message as a quote not yet finished.
    if (h.isEmpty() || h.text(0, 0).trimmed() != u"S") {
        d.alerta(QString::fromUtf8(kNaoFinalizado));
        return false;
    }
    dados = DadosManutencao(c, numero, std::move(dados));
    // A No still returns true: false is kept for a quote that may not be printed.
    if (!d.pergunta(QStringLiteral("Imprimir O Orçamento ?")))
        return true;
    const TTabelasOrcamento t(QString::number(estacao));
    const auto par = c.exec(QStringLiteral("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"),
                            {{QStringLiteral("pEst"), estacao}});
    // Only the first two characters count. Without a settings row the code is empty, so the next
    // question is skipped and `jato` is false.
    const QString codigo = par.isEmpty() ? QString() : par.text(0, QStringLiteral("impressora")).left(2);
    const bool jato = (codigo == u"01" || codigo == u"03") &&
                      d.pergunta(QStringLiteral("Deseja Imprimir Na Jato de Tinta/Laser ?"));
    // A report handed back still has to be run here; an empty result leaves nothing more to do.
    if (const auto rel = ImprimeCopiaOrcamento(c, t, numero, dados, jato, d.alerta))
        report::execute(*rel, pai);
    return true;
}

// The name depends on the number alone, so mailing quote 123 again meets the earlier
// "Orçamento123.pdf" in the same folder.
QString ArquivoEmailOrcamento(const QString& pasta, qint64 numero) {
    return QDir(pasta).filePath(QStringLiteral("Orçamento") + QString::number(numero) +
                                QStringLiteral(".pdf"));
}

TEmailOrcamento PreparaEmailOrcamento(db::Connection& c, int estacao, qint64 numero,
                                      TDadosSlipOrcamento dados, const QString& pasta) {
    const auto h = c.exec(QStringLiteral("select codigo_cliente from orcamentos1 where numero = :pNum"),
                          {{QStringLiteral("pNum"), numero}});
    // Stops before any folder or file is touched.
    if (h.isEmpty())
        throw Failure("Selecione um registro!");
    dados = DadosManutencao(c, numero, std::move(dados));
    const auto rel = RelatorioOrcamento(c, TTabelasOrcamento(QString::number(estacao)), numero, dados);
    TEmailOrcamento e;
    e.arquivo = ArquivoEmailOrcamento(pasta, numero);
    e.assunto = QStringLiteral("Orçamento Nº ") + QString::number(numero);
    e.codigoCliente = h.integerOr(0, QStringLiteral("codigo_cliente"), 0);
    // The last mail's file goes first, so that a file that could not be written is never sent.
    if (!QDir().mkpath(pasta) || (QFile::exists(e.arquivo) && !QFile::remove(e.arquivo)))
        throw Failure(QStringLiteral("Não foi possível gravar o arquivo ") + e.arquivo);
    report::writePdf(*rel, e.arquivo);
    // QFileInfo gives size 0 for a missing file too, so one test covers a file never written and
    // an empty one. It proves this write only because the old file was removed before.
    if (QFileInfo(e.arquivo).size() <= 0)
        throw Failure(QStringLiteral("Não foi possível gravar o arquivo ") + e.arquivo);
    return e;
}

} // namespace tulvar::quotes
