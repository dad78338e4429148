/*
 * Splits the fixed total of a cash movement into cash and two kinds of cheque, and accepts the
 * split only when the parts equal the total. Each edit recomputes the debit label from the parsed
 * fields. Confirming runs ConfereSangria and then writes the parts into the caller's movement,
 * which is held by reference; cancelling leaves it unchanged. The confirma flag records which way
 * the dialog ended.
 */
#include "sales/uFrmManutencaoVendas5.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/funcoes_mensagens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tulvar;

namespace tulvar::sales {

// Positive while part of the total is still unassigned, negative when the parts exceed it: a total
// of 100 with 60, 20 and 10 gives 10, and with 60, 30 and 20 gives -10.
Decimal DebitoSangria(const TValoresSangria& v) {
    return v.total - (v.dinheiro + v.cheque_bom + v.cheque_pre);
}

QString FormataDebito(const Decimal& d) {
    const QString valor = formatDecimal(d.abs(), 2, Rounding::HalfEven);
    // The sign is decided on the rounded value, so -0.004 shows as zero without a minus while
    // -0.01 keeps it.
    return (d.isNegative() && !d.rounded(2, Rounding::HalfEven).isZero() ? QStringLiteral("-R$ ")
                                                                         : QStringLiteral("R$ ")) +
           valor;
}

// Returns the first refusal, or nullopt when the split is good. The debit test catches missing
// money, so the last test is left with excess: parts of 110 against 100 give a debit of -10 and
// fail only there. That comparison is exact, not rounded to cents.
std::optional<QString> ConfereSangria(const TValoresSangria& v) {
    if (v.total.rounded(2, Rounding::HalfEven) <= Decimal())
        return QString::fromUtf8("Valor Inválido !");
    if (DebitoSangria(v) > Decimal())
        return QStringLiteral("Não pode conter débito!");
    if (v.dinheiro + v.cheque_bom + v.cheque_pre != v.total)
        return QString::fromUtf8("Somatória dos valores diferente do valor total, verifique!");
    return std::nullopt;
}

} // namespace tulvar::sales

namespace {

QString Mostra(const std::optional<Decimal>& d) {
    return formatDecimal(d.value_or(Decimal()), 2, Rounding::HalfEven);
}
// An emptied editor counts 0, as the editors never stay empty.
std::optional<Decimal> Le(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return Decimal();
    // Text that is no number gives nullopt, which makes Valores return nothing for the whole set.
    return parseScreenDecimal(t);
}
QLineEdit* Editor(QWidget* pai, const char* nome, bool editavel) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(!editavel);
    return e;
}

} // namespace

// Keeps a reference to the movement, so the caller's object must outlive the dialog.
TFrmManutencaoVendas5::TFrmManutencaoVendas5(TCaimov1& movimento, QWidget* parent)
    : QDialog(parent), movimento_(movimento) {
    setObjectName(QStringLiteral("FrmManutencaoVendas5"));
    setWindowTitle(QStringLiteral("Sangria De Caixa"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    total = Editor(this, "total", false);
    dinheiro = Editor(this, "dinheiro", true);
    cheque_bom = Editor(this, "cheque_bom", true);
    cheque_pre = Editor(this, "cheque_pre", true);
    debito = new QLabel(this);
    debito->setObjectName(QStringLiteral("debito"));
    debito->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    HISTORICO = new QLineEdit(this);
    HISTORICO->setObjectName(QStringLiteral("HISTORICO"));
    HISTORICO->setReadOnly(true);
    HISTORICO->setMaxLength(45);
    f->addRow(QStringLiteral("Total"), total);
    f->addRow(QStringLiteral("Dinheiro"), dinheiro);
    f->addRow(QStringLiteral("Cheque Bom"), cheque_bom);
    f->addRow(QString::fromUtf8("Cheque Pré"), cheque_pre);
    f->addRow(QString::fromUtf8("Débito"), debito);
    f->addRow(QString::fromUtf8("Histórico"), HISTORICO);
    v->addLayout(f);
    auto* b = new QHBoxLayout;
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    for (QPushButton* p : {Confirmar, Cancelar})
        p->setAutoDefault(false);
    b->addStretch();
    b->addWidget(Confirmar);
    b->addWidget(Cancelar);
    v->addLayout(b);

    total->setText(Mostra(movimento_.total));
    dinheiro->setText(Mostra(movimento_.dinheiro));
    cheque_bom->setText(Mostra(movimento_.cheque_bom));
    cheque_pre->setText(Mostra(movimento_.cheque_pre));
    HISTORICO->setText(movimento_.historico.value_or(QString()).toUpper().left(45));
    // The fields are filled before the signals are connected, so loading does not recompute the
    // label. It starts at zero and changes with the first edit.
    debito->setText(sales::FormataDebito(Decimal()));
    for (QLineEdit* e : {dinheiro, cheque_bom, cheque_pre})
        ui::connectGuarded(e, &QLineEdit::textChanged, this, [this] { AtualizaDebito(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
    setMinimumWidth(360);
}

TFrmManutencaoVendas5::~TFrmManutencaoVendas5() {
    tulvar::ui::markClosing(this);
}

// The total comes from the movement and not from its read-only field. A missing total counts as
// zero, which ConfereSangria then refuses.
std::optional<sales::TValoresSangria> TFrmManutencaoVendas5::Valores() const {
    const auto d = Le(dinheiro), cb = Le(cheque_bom), cp = Le(cheque_pre);
    if (!d || !cb || !cp)
        return std::nullopt;
    return sales::TValoresSangria{movimento_.total.value_or(Decimal()), *d, *cb, *cp};
}

void TFrmManutencaoVendas5::AtualizaDebito() {
    // While a field holds unreadable text the label keeps its last debit.
    if (const auto v = Valores())
        debito->setText(sales::FormataDebito(sales::DebitoSangria(*v)));
}

void TFrmManutencaoVendas5::ConfirmarClick() {
    const auto v = Valores();
    if (!v) {
        Alerta(QString::fromUtf8("Valor Inválido !"));
        dinheiro->setFocus();
        return;
    }
    if (const auto recusa = sales::ConfereSangria(*v)) {
        Alerta(*recusa);
        // The refusal is recognised by its first word, so rewording that message in ConfereSangria
        // changes the focus here. An excess leaves the focus where it was, since any of the parts
        // may be the wrong one.
        if (!recusa->startsWith(QString::fromUtf8("Somatória")))
            dinheiro->setFocus();
        return;
    }
    // The movement is touched only after all checks have passed, and its total is not rewritten.
    movimento_.dinheiro = v->dinheiro;
    movimento_.cheque_bom = v->cheque_bom;
    movimento_.cheque_pre = v->cheque_pre;
    if (movimento_.operacao == OperacaoCaixa::Devolucao)
        Aviso(QString::fromUtf8("Devolução Efetuada!"));
    confirma = true;
    accept();
}

// A "no" to the question keeps the dialog open with its values.
void TFrmManutencaoVendas5::CancelarClick() {
    if (fazer_pergunta && !Pergunta(QString::fromUtf8(
                              "Situação será alterada Automaticamento para \"GAVETA\", Deseja realmente "
                              "cancelar está operação?")))
        return;
    confirma = false;
    // Calls the base class explicitly, because this class's reject() leads back here and would
    // recurse without end.
    QDialog::reject();
}

void TFrmManutencaoVendas5::reject() {
    // Esc and the window's close button press Cancelar.
    CancelarClick();
}

// Enter is offered to enterMovesOn first; QDialog sees the key only if it was not consumed there.
void TFrmManutencaoVendas5::keyPressEvent(QKeyEvent* e) {
    if (ui::enterMovesOn(this, e))
        return;
    QDialog::keyPressEvent(e);
}
