#pragma once

// A checkable group box ticked or unticked as the operator does, a click on its check box; an
// option clicked on its mark (a click in the empty room right of a stretched option is no click);
// a grid's row double-clicked.

#include <QAbstractButton>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTest>

namespace tulvar::test {

inline void ClicaCaixaMarcavel(QGroupBox* caixa) {
    QStyleOptionGroupBox o;
    o.initFrom(caixa);
    o.text = caixa->title();
    o.lineWidth = 1;
    o.textAlignment = caixa->alignment();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    o.state |= caixa->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QRect r =
        caixa->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxCheckBox, caixa);
    QTest::mouseClick(caixa, Qt::LeftButton, Qt::NoModifier, r.center());
}

inline void ClicaOpcao(QAbstractButton* opcao) {
    QTest::mouseClick(opcao, Qt::LeftButton, Qt::NoModifier, QPoint(6, opcao->height() / 2));
}

// A grid's row double-clicked on its first cell, as the operator picks it.
inline void DuploCliqueLinha(QTableView* grade, int linha) {
    const QRect r = grade->visualRect(grade->model()->index(linha, 0));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

} // namespace tulvar::test
