/*
 * Builds a titled group box with two masked date boxes in one row and hands both boxes back
 * through the caller's pointers.
 */
#include "receivables/GrupoPeriodo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tulvar::receivables {

QGroupBox* GrupoPeriodo(QWidget* pai, QLineEdit*& ini, QLineEdit*& fim, const QString& rotuloFim) {
    auto* periodo = new QGroupBox(QStringLiteral("Periodo de trabalho"), pai);
    auto* lp = new QHBoxLayout(periodo);
    const auto data = [&](const char* nome) {
        auto* e = new QLineEdit(periodo);
        e->setObjectName(QString::fromLatin1(nome));
        // Each 0 admits a digit without demanding it, so a half-typed date can stay in the box and
        // the caller must check it.
        e->setInputMask(QStringLiteral("00/00/0000; "));
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
        return e;
    };
    ini = data("Ini");
    fim = data("Fim");
    lp->addWidget(new QLabel(QStringLiteral("De :"), periodo));
    lp->addWidget(ini);
    lp->addWidget(new QLabel(rotuloFim, periodo));
    lp->addWidget(fim);
    return periodo;
}

} // namespace tulvar::receivables
