/*
 * Holds six editable amounts and a total that is recomputed from their texts, with no copy of the
 * values kept elsewhere. An edit runs mostraTotal, which reads the boxes through valores, writes
 * the sum and emits alterado. Leaving a box also rewrites its text in the display format.
 */
#include "cash/QuadroValoresCaixa.h"

#include "cash/ComprovanteCaixa.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>

using tulvar::ui::connectGuarded;

namespace {

struct Meio {
    const char* coluna;
    const char* legenda;
};
// Indexed by the value of TMeioCaixa, so the order must follow that enumeration.
const Meio kMeios[6] = {{"dinheiro", "Dinheiro"}, {"cheque_bom", "Cheque-Bom"}, {"cheque_pre", "Cheque-Pré"},
                        {"cartao", "Cartão"},     {"ticket", "Ticket"},         {"outros", "Outros"}};

QLineEdit* Caixa(const QString& nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(140);
    return e;
}

} // namespace

TQuadroValoresCaixa::TQuadroValoresCaixa(const QString& prefixo, QWidget* parent) : QWidget(parent) {
    auto* f = formulario_ = new QFormLayout(this);
    f->setContentsMargins(0, 0, 0, 0);
    for (TMeioCaixa meio : kMeiosCaixa) {
        const Meio& m = kMeios[size_t(meio)];
        QLineEdit* e = Caixa(prefixo + QLatin1String(m.coluna), this);
        InstalaFiltroDecimal(e);
        e->installEventFilter(this);
        campos_[size_t(meio)] = e;
        f->addRow(QString::fromUtf8(m.legenda), e);
        connectGuarded(e, &QLineEdit::textEdited, this, [this] { mostraTotal(); });
        // setText does not emit textEdited, so the total has to be refreshed here by hand.
        connectGuarded(e, &QLineEdit::editingFinished, this, [this, e] {
            e->setText(ValorComprovante(ValorDigitadoCaixa(e->text())));
            mostraTotal();
        });
    }
    total_ = Caixa(prefixo + QStringLiteral("total"), this);
    total_->setReadOnly(true);
    total_->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Total"), total_);
    // Must come last: it writes to all six boxes and to total_.
    limpa();
}

TMeiosCaixa TQuadroValoresCaixa::valores() const {
    TMeiosCaixa v;
    for (TMeioCaixa meio : kMeiosCaixa)
        v[meio] = ValorDigitadoCaixa(campo(meio)->text());
    return v;
}

void TQuadroValoresCaixa::limpa() {
    for (QLineEdit* e : campos_)
        e->setText(ValorComprovante(tulvar::Decimal()));
    mostraTotal();
}

void TQuadroValoresCaixa::mostraTotal() {
    total_->setText(ValorComprovante(valores().total()));
    Q_EMIT alterado();
}

bool TQuadroValoresCaixa::eventFilter(QObject* o, QEvent* e) {
    // The selection waits for the event loop, since a mouse click that gives the focus goes on to
    // place the cursor and would undo it. With the box as context, the call is dropped if the box
    // is destroyed first.
    return tulvar::ui::guardedOr(this, false, [&] {
        // Entering a box selects its amount, so typing replaces it.
        if (e->type() == QEvent::FocusIn)
            if (auto* l = qobject_cast<QLineEdit*>(o))
                QTimer::singleShot(0, l, tulvar::ui::guard([l] { l->selectAll(); }));
        return QWidget::eventFilter(o, e);
    });
}
