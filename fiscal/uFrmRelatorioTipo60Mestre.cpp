/*
 * Shows a text report from disk in a read-only dialog that Ok closes. The file is read once, in
 * the constructor, and the window is then sized to the report's width.
 */
#include "fiscal/uFrmRelatorioTipo60Mestre.h"

#include "platform/ui/Guard.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmRelatorioTipo60Mestre::TFrmRelatorioTipo60Mestre(const QString& arquivo, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmRelatorioTipo60Mestre"));
    setWindowTitle(QStringLiteral("Relatório Tipo 60 Mestre"));
    auto* v = new QVBoxLayout(this);
    Relatorio = new QPlainTextEdit(this);
    Relatorio->setObjectName(QStringLiteral("Relatorio"));
    Relatorio->setReadOnly(true);
    // Wrapping would break long lines and put the report's columns out of line.
    Relatorio->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setFixedPitch(true);
    fonte.setBold(true);
    Relatorio->setFont(fonte);
    v->addWidget(Relatorio);
    auto* h = new QHBoxLayout;
    h->addStretch();
    Ok = new QPushButton(QStringLiteral("&Ok"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    h->addWidget(Ok);
    v->addLayout(h);
    tulvar::ui::connectGuarded(Ok, &QPushButton::clicked, this, [this] { accept(); });

    Relatorio->clear();
    QFile f(arquivo);
    // An empty name, a missing file or one that can't be opened leaves the memo empty. Latin-1
    // turns each byte into one character.
    if (!arquivo.isEmpty() && f.exists() && f.open(QIODevice::ReadOnly))
        Relatorio->setPlainText(
            QString::fromLatin1(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Room for 130 digits of the bold font plus 40 pixels: at 8 pixels a digit, 1080.
    const int largura = QFontMetrics(fonte).horizontalAdvance(QString(130, u'0'));
    resize(largura + 40, 320);
}

TFrmRelatorioTipo60Mestre::~TFrmRelatorioTipo60Mestre() {
    tulvar::ui::markClosing(this);
}
