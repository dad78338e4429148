/*
 * Holds the helpers for fiscal text file screens: date boxes, folder choice and progress. A date
 * goes from CampoDataArquivo's masked box through DataDoCampo, which turns it into an optional
 * date, while ProgressoNaBarra returns two callbacks, inicio to set the total and avanca to step.
 */
#include "fiscal/TelaArquivoTexto.h"

#include "platform/core/Format.h"
#include "platform/ui/Modal.h"
#include "shell/uFrmPesquisaComum.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

namespace textofiscal {

TPropertiesStore* ArmazemArquivoTexto(QObject* dono) {
    auto* ps = new TPropertiesStore(dono);
    ps->setObjectName(QStringLiteral("PS_NFP"));
    ps->StorageName = QStringLiteral("PS_NFP");
    return ps;
}

QLineEdit* CampoDataArquivo(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setInputMask(QStringLiteral("00/00/0000; "));
    return e;
}

std::optional<QDate> DataDoCampo(const QLineEdit* e) {
    // The mask keeps its slashes in text() even when nothing is typed, so an empty box reads "//"
    // and they must go before the blank test.
    if (QString(e->text()).remove(u'/').trimmed().isEmpty())
        return std::nullopt;
    const auto d = tulvar::parseScreenDate(e->text());
    if (!d || !d->isValid())
        return std::nullopt;
    return d;
}

void EscolhePastaArquivo(QWidget* janela, QLineEdit* NomeArq) {
    // The dialog runs while other events are handled, so the field may be gone when it returns;
    // the guarded pointer is then null.
    QPointer<QLineEdit> campo(NomeArq);
    const QString pasta =
        tulvar::ui::chooseFolder(janela, QString::fromUtf8("Caminho onde será salvo"),
                                 QDir::fromNativeSeparators(NomeArq->text()), QStringLiteral("Pasta"));
    if (campo && !pasta.isEmpty())
        campo->setText(PastaComSeparador(pasta));
}

TProgressoArquivo ProgressoNaBarra(QProgressBar* barra) {
    QPointer<QProgressBar> b(barra);
    TProgressoArquivo p;
    p.inicio = [b](int total) {
        if (b) {
            b->setMaximum(total);
            b->setValue(0);
        }
    };
    p.avanca = [b] {
        if (b)
            b->setValue(b->value() + 1);
        // Runs even without a bar, so the window keeps repainting during the reading.
        QApplication::processEvents();
    };
    return p;
}

} // namespace textofiscal
