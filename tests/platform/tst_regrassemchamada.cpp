// A program of screens that calls none of the input rules' functions, as a screen's test does,
// still gets the rules from its application at its start, however its libraries are linked: a
// plain widget (no dialog, no default button) presses its focused button on Return.

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TstRegrasSemChamada : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void returnPressionaOBotaoSemNenhumaChamada() {
        QWidget w;
        auto* l = new QHBoxLayout(&w);
        auto* campo = new QLineEdit;
        auto* abrir = new QPushButton(QStringLiteral("Abrir &Conta"));
        l->addWidget(campo);
        l->addWidget(abrir);
        QSignalSpy abriu(abrir, &QPushButton::clicked);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        abrir->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(abrir));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(abriu.count(), 1);
    }
};

QTEST_MAIN(TstRegrasSemChamada)
#include "tst_regrassemchamada.moc"
