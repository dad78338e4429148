/*
 * Lets the user choose a range of the fiscal memory, by dates or by reduction numbers, and accepts
 * the dialog only when the range passes the check. The radio buttons decide which pair of fields
 * is enabled, and Leitura reads that pair. Confirming passes the reading to
 * ChecaLeituraMemoriaFiscal, a plain function without widgets, whose field number tells the dialog
 * where to put the focus. The caller learns the outcome from Confirma and the range from Leitura.
 */
#include "fiscal/uFrmLeituraMemoriaFiscal.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// A masked date field with nothing typed still returns its separators, "//", so they are removed
// before the test. The copy is needed because remove changes the string in place.
bool Vazia(const QString& data) {
    return QString(data).remove(u'/').trimmed().isEmpty();
}

QLineEdit* Campo(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

} // namespace

// Both ends are tested for blanks before either is parsed, so a blank last date is reported even
// when the first one is invalid. The first failure found decides the warning and the field.
TChecagemLeituraMemoria ChecaLeituraMemoriaFiscal(bool porData, const QString& de, const QString& ate) {
    if (porData) {
        if (Vazia(de))
            return {S("Período Incorreto !"), 0};
        if (Vazia(ate))
            return {S("Período Incorreto !"), 1};
        const auto inicio = tulvar::parseScreenDate(de), fim = tulvar::parseScreenDate(ate);
        if (!inicio || !inicio->isValid())
            return {S("Data Inválida !"), 0};
        if (!fim || !fim->isValid())
            return {S("Data Inválida !"), 1};
        if (*fim < *inicio)
            return {S("Período Inválido !"), 1};
        return {};
    }
    if (de.trimmed().isEmpty())
        return {S("Intervalo Inválido !"), 0};
    if (ate.trimmed().isEmpty())
        return {S("Intervalo Inválido !"), 1};
    // Compared as numbers, not as text: 9 to 10 is accepted, although "10" sorts before "9". The
    // fields take at most four digits, so toInt cannot overflow on them.
    if (ate.trimmed().toInt() < de.trimmed().toInt())
        return {S("Intervalo Inválido !"), 1};
    return {};
}

TFrmLeituraMemoriaFiscal::TFrmLeituraMemoriaFiscal(QWidget* parent) : QDialog(parent) {
    setObjectName(S("FrmLeituraMemoriaFiscal"));
    setWindowTitle(S("Leitura Memória Fiscal"));
    auto* g = new QGridLayout(this);

    Opcao = new QGroupBox(S("Por"), this);
    Opcao->setObjectName(S("Opcao"));
    auto* og = new QHBoxLayout(Opcao);
    opcaoData = new QRadioButton(S("Data"), Opcao);
    opcaoReducao = new QRadioButton(S("Redução"), Opcao);
    og->addWidget(opcaoData);
    og->addWidget(opcaoReducao);
    opcaoData->setChecked(true);
    g->addWidget(Opcao, 0, 0, 1, 4);

    data_de = Campo(this, "data_de");
    data_ate = Campo(this, "data_ate");
    for (QLineEdit* e : {data_de, data_ate})
        e->setInputMask(S("00/00/0000; "));
    reducao_de = Campo(this, "reducao_de");
    reducao_ate = Campo(this, "reducao_ate");
    for (QLineEdit* e : {reducao_de, reducao_ate}) {
        e->setMaxLength(4);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]{0,4}")), e));
        InstalaSomenteNumeros(e);
    }
    g->addWidget(new QLabel(S("De"), this), 1, 0);
    g->addWidget(data_de, 1, 1);
    g->addWidget(new QLabel(S("Até"), this), 1, 2);
    g->addWidget(data_ate, 1, 3);
    g->addWidget(new QLabel(S("De"), this), 2, 0);
    g->addWidget(reducao_de, 2, 1);
    g->addWidget(new QLabel(S("Até"), this), 2, 2);
    g->addWidget(reducao_ate, 2, 3);

    auto* botoes = new QHBoxLayout;
    confirmar = new QPushButton(S("&Confirmar"), this);
    confirmar->setObjectName(S("confirmar"));
    cancelar = new QPushButton(S("C&ancelar"), this);
    cancelar->setObjectName(S("cancelar"));
    for (QPushButton* b : {confirmar, cancelar})
        botoes->addWidget(b);
    g->addLayout(botoes, 3, 0, 1, 4);

    for (QLineEdit* e : {data_de, data_ate, reducao_de, reducao_ate})
        e->installEventFilter(this);
    // The two radio buttons share a parent and exclude each other, so the toggled signal of one
    // reports a switch in either direction.
    tulvar::ui::connectGuarded(opcaoData, &QRadioButton::toggled, this, [this] { OpcaoClick(); });
    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    tulvar::ui::connectGuarded(cancelar, &QPushButton::clicked, this, [this] { reject(); });
    // The default option was checked before the signal was connected, so the first enabling of the
    // fields is done by hand.
    OpcaoClick();
    data_de->setFocus();
}

TFrmLeituraMemoriaFiscal::~TFrmLeituraMemoriaFiscal() {
    tulvar::ui::markClosing(this);
}

TLeituraMemoriaFiscal TFrmLeituraMemoriaFiscal::Leitura() const {
    const bool porData = opcaoData->isChecked();
    if (porData)
        return {true, data_de->text(), data_ate->text()};
    return {false, reducao_de->text().trimmed(), reducao_ate->text().trimmed()};
}

// Both pairs are cleared at each switch, so no value typed under the other option is left behind
// in a disabled field.
void TFrmLeituraMemoriaFiscal::OpcaoClick() {
    const bool porData = opcaoData->isChecked();
    for (QLineEdit* e : {data_de, data_ate}) {
        e->setEnabled(porData);
        e->clear();
    }
    for (QLineEdit* e : {reducao_de, reducao_ate}) {
        e->setEnabled(!porData);
        e->clear();
    }
}

// A refused range keeps the dialog open with the focus on the field at fault. Confirma is set only
// after the check passes, so cancelling leaves it false.
void TFrmLeituraMemoriaFiscal::confirmarClick() {
    const TLeituraMemoriaFiscal l = Leitura();
    const TChecagemLeituraMemoria c = ChecaLeituraMemoriaFiscal(l.porData, l.de, l.ate);
    if (!c.aviso.isEmpty()) {
        Alerta(c.aviso);
        QLineEdit* campo =
            l.porData ? (c.campo == 0 ? data_de : data_ate) : (c.campo == 0 ? reducao_de : reducao_ate);
        campo->setFocus();
        return;
    }
    Confirma = true;
    accept();
}

bool TFrmLeituraMemoriaFiscal::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (EnterProximoControle(this, e))
            return true;
        return QDialog::eventFilter(o, e);
    });
}
