/*
 * Builds the sale screen's button group and its two total boxes, and can rearrange the buttons
 * later. The constructor creates the widgets once; Dispoe afterwards changes only their places in
 * the layout, and OrdemVisivel reads the order back from that layout. Whether a button is shown is
 * a separate matter, held by the button itself. No click is connected here: the members are public
 * for the window to do so.
 */
#include "pos/BarraAcoesVenda.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tulvar::pos {

namespace {

QPushButton* Botao(QWidget* pai, const QString& texto, const char* nome, const QString& dica = {}) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Without focus, a click on the button leaves the cursor in the field being edited and does
    // not set off its loss-of-focus handling.
    b->setFocusPolicy(Qt::NoFocus);
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

QGroupBox* Caixa(QWidget* pai, const QString& titulo, const char* nome, QLabel*& valor, int tamanho) {
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QHBoxLayout(g);
    // The label is handed back through the reference, which is how the constructor fills its
    // sub_total and subtotal_datasus members.
    valor = new QLabel(QStringLiteral("0,00"), g);
    valor->setObjectName(QLatin1String(nome));
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = valor->font();
    f.setPointSize(tamanho);
    f.setBold(true);
    valor->setFont(f);
    l->addWidget(valor);
    return g;
}

} // namespace

TBarraAcoesVenda::TBarraAcoesVenda(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("BarraAcoes"));
    auto* h = new QHBoxLayout(this);
    Acoes = new QGroupBox(QStringLiteral("Ações"), this);
    Acoes->setObjectName(QStringLiteral("Acoes"));
    botoes_ = new QHBoxLayout(Acoes);
    Incluir = Botao(Acoes, QStringLiteral("[F2] - Incluir"), "Incluir");
    Excluir = Botao(Acoes, QStringLiteral("[F3] - Excluir"), "Excluir");
    PuxarCondicional = Botao(Acoes, QStringLiteral("[F4] - P. CO"), "PuxarCondicional");
    PuxarOrcamento = Botao(Acoes, QStringLiteral("[F5] - P. OR"), "PuxarOrcamento");
    puxaros = Botao(Acoes, QStringLiteral("[F7] - P. OS"), "puxaros");
    Pagtos =
        Botao(Acoes, QStringLiteral("[Alt + P] - Pagto"), "Pagtos", QStringLiteral("Efetuar o pagamento"));
    solicitafp = Botao(Acoes, QStringLiteral("[F4] - Solicitação Farmácia Popular"), "solicitafp");
    solicitafp->hide();
    // Needs the layout and all seven buttons in place, because it adds every one of them whatever
    // the arrangement.
    Dispoe(false, false);
    h->addWidget(Acoes, 1);
    caixaSubTotal = Caixa(this, QStringLiteral("Sub Total"), "sub_total", sub_total, 22);
    caixaSubTotalDataSus =
        Caixa(this, QStringLiteral("Sub-Total DataSus"), "subtotal_datasus", subtotal_datasus, 16);
    caixaSubTotalDataSus->hide();
    h->addWidget(caixaSubTotalDataSus);
    h->addWidget(caixaSubTotal);
}

void TBarraAcoesVenda::Dispoe(bool farmacia, bool pagtoNoLugarCO) {
    QList<QPushButton*> ordem{Incluir, Excluir};
    // The pharmacy arrangement wins when both arguments are true. Hidden buttons are placed as
    // well, so showing one later needs no new layout.
    if (farmacia)
        ordem << solicitafp << Pagtos << PuxarCondicional << PuxarOrcamento << puxaros;
    else if (pagtoNoLugarCO)
        ordem << Pagtos << PuxarCondicional << PuxarOrcamento << puxaros << solicitafp;
    else
        ordem << PuxarCondicional << PuxarOrcamento << puxaros << Pagtos << solicitafp;
    // Deleting what takeAt returns frees the layout's item, not the button, which belongs to the
    // group. The old stretch goes too; otherwise one more would pile up with each call.
    while (botoes_->count() > 0)
        delete botoes_->takeAt(0);
    for (QPushButton* b : ordem)
        botoes_->addWidget(b);
    botoes_->addStretch();
}

QList<QPushButton*> TBarraAcoesVenda::OrdemVisivel() const {
    QList<QPushButton*> r;
    // The stretch has no widget, and the cast turns that into null. isHidden is asked instead of
    // isVisible so that the answer also holds while the bar itself is not yet on screen.
    for (int i = 0; i < botoes_->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(botoes_->itemAt(i)->widget()); b && !b->isHidden())
            r << b;
    return r;
}

} // namespace tulvar::pos
