#pragma once

// What the tests of the opening, withdrawal and supply screens share: a main window on a
// database of their own with the cash screens registered, the station's receipt printers as
// files ("Caixa" its other printer, "Padrao" the program's default, "02" the port of a code "02"
// printer, as the station's two-character `porta` names it), its cash settings, the software fiscal printer
// of a fiscal-printer station, and typing into the screens.

#include "cash/TelasCaixa.h"
#include "platform/core/Clock.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/print/ReceiptPrinter.h"
#include "shell/DispositivosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_impressoras.h"
#include "shell/uFrmMenu.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/PaperFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tulvar::test {

class ApoioTelasCaixa {
public:
    ApoioTelasCaixa() {
        ListarImpressorasDoSistema(false);
        janela = std::make_unique<JanelaTeste>();
        RegistraTelasCaixa();
        caixa = std::make_unique<PaperFile>(QStringLiteral("Caixa"));
        print::PrinterRegistry& r = print::PrinterRegistry::instance();
        r.addPrinter(
            {QStringLiteral("Padrao"), print::SinkKind::File, pasta.filePath(QStringLiteral("padrao.prn"))});
        r.addPrinter(
            {QStringLiteral("02"), print::SinkKind::File, pasta.filePath(QStringLiteral("porta.prn"))});
        r.setDefaultPrinter(QStringLiteral("Padrao"));
        print::clearReceiptPrinterScript();
        bECF = false;
        c().exec(QStringLiteral("delete from parametros_caixa"));
        c().exec(QStringLiteral("delete from parametros_venda"));
        c().exec(QStringLiteral("delete from caimov1"));
    }
    ~ApoioTelasCaixa() {
        for (const char* item : {"AberturaDeCaixa1", "SangriaDeCaixa1", "SuprimentoDeCaixa1",
                                 "EstornoDeLanamentos1", "GerenciamentodeCaixa1"}) {
            if (QWidget* w = TelaAbertaItem(QLatin1String(item)))
                delete w;
            RemoveRegistro(QLatin1String(item));
        }
        fiscal::InstalaImpressoraFiscal(nullptr);
        fiscal::DefineStatusImpressora(nullptr);
        fiscal::iRetorno = 0;
        bECF = false;
        print::clearReceiptPrinterScript();
        print::FechaPorta();
        janela.reset();
    }

    TFrmMenu& f() { return janela->f(); }
    db::Connection& c() { return janela->c(); }
    JanelaTeste& j() { return *janela; }

    // The station's cash settings: its receipt printer, the voucher's line feeds and whether
    // withdrawals and supplies print; and whether `outra_impressora` becomes the default for them.
    void impressora(const QString& item, const QString& porta = QStringLiteral("01"), int pular = 0,
                    bool imprimeSangria = true, bool tornaPadrao = true) {
        c().exec(QStringLiteral("delete from parametros_caixa where estacao = 1"));
        c().exec(QStringLiteral("insert into parametros_caixa (estacao, impressora, porta, outra_impressora, "
                                "numero_linhas_pular, nao_imprime_sangria_suprimento) "
                                "values (1, :i, :p, 'Caixa', :n, :s)"),
                 {{QStringLiteral("i"), item},
                  {QStringLiteral("p"), porta},
                  {QStringLiteral("n"), pular},
                  {QStringLiteral("s"), imprimeSangria}});
        c().exec(QStringLiteral("delete from parametros_venda where estacao = 1"));
        c().exec(
            QStringLiteral("insert into parametros_venda (estacao, seta_impressora_padrao) values (1, :t)"),
            {{QStringLiteral("t"), tornaPadrao}});
    }

    // A fiscal-printer station: the software printer in a folder of the test, found and opened by
    // the station's device seam as at the start of fiscal-printer mode.
    fiscal::ImpressoraFiscalSoftware& modoECF() {
        auto p = std::make_unique<fiscal::ImpressoraFiscalSoftware>(pasta.filePath(QStringLiteral("ECF")));
        ecf = p.get();
        fiscal::InstalaImpressoraFiscal(std::move(p));
        TDispositivosEstacao dispositivos(pasta.path());
        if (!dispositivos.AbrirPortaECF(f()))
            qFatal("the fiscal printer did not start");
        bECF = true;
        return *ecf;
    }
    QString painelECF(int i) const { return fiscal::TextoPainelStatusImpressora(i); }

    QByteArray le(const char* arquivo) const {
        QFile f(pasta.filePath(QLatin1String(arquivo)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray padrao() const { return le("padrao.prn"); }
    QByteArray porta() const { return le("porta.prn"); }

    // The screen of the menu item, opened as the cashier opens it (the item's gate first).
    template <class T> T* abre(const char* item, T*& global) {
        janela->acao(QLatin1String(item))->trigger();
        return global;
    }
    // Closes what a screen left for deletion.
    static void libera() {
        for (int i = 0; i < 2; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Types into the box as the cashier does and leaves it.
    static void digita(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        Q_EMIT e->editingFinished();
    }

    // One column of one row, as text ("<nulo>" for null).
    QString coluna(const QString& sql, const QString& nome) {
        const auto r = c().exec(sql);
        if (r.isEmpty())
            return QStringLiteral("<sem linha>");
        return r.isNull(0, nome) ? QStringLiteral("<nulo>") : r.text(0, nome).trimmed();
    }

    std::unique_ptr<PaperFile> caixa;
    fiscal::ImpressoraFiscalSoftware* ecf = nullptr;

private:
    QTemporaryDir pasta;
    std::unique_ptr<JanelaTeste> janela;
};

} // namespace tulvar::test
