#pragma once

// The customer statements' tests: a statement window opened on the test database, its run
// answered Yes (the listing's bytes) or No (the page report's PDF text and layout).

#include "parties/CampoCodigoNome.h"
#include "platform/report/Page.h"
#include "receivables/JanelaExtratoCliente.h"
#include "receivables/TelasRecebimento.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace tulvar::test {

// The window shown and active, for the customer `codigo` (checked as when the box is left).
template <class Janela> std::unique_ptr<Janela> abreExtrato(db::Connection& c, const QString& codigo) {
    auto w = std::make_unique<Janela>(nullptr, &c);
    w->NomeEmpresa = QStringLiteral("Mercearia São João");
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qFatal("window not active");
    w->campoCodigo->codigo->setText(codigo);
    if (!codigo.isEmpty())
        w->campoCodigo->PropertiesEditValueChanged();
    return w;
}

// What one run printed: the listing's bytes or the page report's pages.
struct SaidaExtrato {
    bool perguntou = false; // the matrix question was asked, and nothing else
    QString problemas;
    QByteArray listagem;
    QStringList paginas; // PDF text
    QList<QSizeF> tamanhos;
    report::PageDump dump;
};

inline SaidaExtrato confirmaExtrato(TJanelaExtratoCliente& w, bool matricial) {
    SaidaExtrato s;
    PaperFile papel(QStringLiteral("Matricial"));
    w.Impressora.setPrinterName(papel.printerName());
    QTemporaryDir dir;
    w.Executa = [&](report::Report& r) {
        s.dump = r.dump();
        s.paginas = paginasPdf(r, dir);
        s.tamanhos = pdfPageSizesMm(dir.filePath(r.name() + QStringLiteral(".pdf")));
    };
    ScriptedPrompts p;
    p.expect(QStringLiteral("Deseja Imprimir Na Impressora Matricial ?"),
             matricial ? ui::PromptAnswer::Yes : ui::PromptAnswer::No);
    w.Confirmar->click();
    s.perguntou = p.verify();
    s.problemas = p.problems().join(QStringLiteral("; "));
    if (matricial)
        s.listagem = papel.bytes();
    return s;
}

// What one run of a report screen did: the page report run (its name and `pObs`) or the
// listing's bytes, and what went wrong with the prompts and the print dialog.
struct SaidaRelatorio {
    QString relatorio;
    QByteArray listagem;
    QString problemas;
};

// "&Confirmar" clicked with the matrix question answered (none expected when `matricial` is
// empty) and a listing's print dialog, which must carry the screen's caption, answered with the
// paper's printer or Cancel.
template <class Janela>
SaidaRelatorio confirmaRelatorio(Janela& w, std::optional<bool> matricial, bool cancela = false) {
    SaidaRelatorio s;
    PaperFile papel(QStringLiteral("Matricial"));
    TEscolhaImpressoraTexto escolha;
    if (matricial && *matricial)
        escolha.responde(cancela ? std::nullopt : std::optional<QString>(papel.printerName()));
    w.Executa = [&](report::Report& r) { s.relatorio = r.name() + u' ' + r.param(QStringLiteral("pObs")); };
    ScriptedPrompts p;
    if (matricial)
        p.expect(QStringLiteral("Deseja Imprimir Na Impressora Matricial ?"),
                 *matricial ? ui::PromptAnswer::Yes : ui::PromptAnswer::No);
    w.Confirmar->click();
    if (!p.verify())
        s.problemas = p.problems().join(QStringLiteral("; "));
    if (!escolha.verify())
        s.problemas += escolha.problems().join(QStringLiteral("; "));
    for (const auto& chamada : escolha.chamadas())
        if (chamada.titulo != w.windowTitle())
            s.problemas += QStringLiteral(" dialog titled ") + chamada.titulo;
    s.listagem = papel.bytes();
    return s;
}

namespace detalhe {
// The menu item triggered; the screen's frame in the main window, or nothing and why.
template <class Janela>
QMdiSubWindow* abreItem(JanelaTeste& j, const QString& nomeItem, Janela* const& global, QString& falha) {
    RegistraTelasRecebimento();
    QAction* item = j.acao(nomeItem);
    if (!item) {
        falha = QStringLiteral("no menu item ") + nomeItem;
        return nullptr;
    }
    item->trigger();
    auto* moldura = global ? qobject_cast<QMdiSubWindow*>(global->parentWidget()) : nullptr;
    if (!moldura)
        falha = QStringLiteral("the screen is not open inside the main window");
    return moldura;
}
} // namespace detalhe

// The menu item, triggered in the main window, opened the screen (its global) inside it at the top
// left; empty when it did, or what went wrong.
template <class Janela> QString abrePeloMenu(JanelaTeste& j, const QString& nomeItem, Janela* const& global) {
    QString falha;
    QMdiSubWindow* moldura = detalhe::abreItem(j, nomeItem, global, falha);
    if (!moldura)
        return falha;
    if (moldura->pos() != QPoint(0, 0))
        return QStringLiteral("the screen is not at the top left");
    return {};
}

// The same, for a screen centred in the main window's client area.
template <class Janela>
QString abrePeloMenuCentrada(JanelaTeste& j, const QString& nomeItem, Janela* const& global) {
    QString falha;
    QMdiSubWindow* moldura = detalhe::abreItem(j, nomeItem, global, falha);
    if (!moldura)
        return falha;
    const QPoint meio = moldura->mdiArea()->viewport()->rect().center();
    if ((moldura->geometry().center() - meio).manhattanLength() > 4)
        return QStringLiteral("the screen is not in the middle of the client area");
    return {};
}

} // namespace tulvar::test

#define CONFERE_SAIDA(s) QVERIFY2((s).perguntou, qPrintable((s).problemas))
