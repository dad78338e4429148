/*
 * Lays out the common part of the fiscal report windows and reads their period. The constructor
 * only makes the grid; `terminaTela` then creates the date boxes and the buttons, so
 * `textoPeriodo` can be used only after it.
 */
#include "fiscal/JanelaRelatorioFiscal.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TJanelaRelatorioFiscal::TJanelaRelatorioFiscal(const QString& caption, QWidget* parent,
                                               tulvar::db::Connection* conexao)
    : TJanelaRelatorio(caption, parent, conexao) {
    grade = new QGridLayout(this);
}

void TJanelaRelatorioFiscal::terminaTela(int linha, bool teclas, QWidget* abaixo) {
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), linha, 0);
    grade->addWidget(de, linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), linha, 2);
    grade->addWidget(ate, linha, 3);
    // The increment pushes the buttons below the extra widget: with `linha` 3, the widget takes
    // row 4 and the buttons row 5; without it they take row 4.
    if (abaixo)
        grade->addWidget(abaixo, ++linha, 0, 1, 4);
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), linha + 1, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    if (teclas)
        instalaTeclas();
}

QString TJanelaRelatorioFiscal::textoPeriodo() const {
    return QStringLiteral("Período De ") + de->text().trimmed() + QStringLiteral(" Até ") +
           ate->text().trimmed();
}

QDate TJanelaRelatorioFiscal::dataOuNada(QLineEdit* e) const {
    return data(e).value_or(QDate());
}
