/*
 * Builds the settlement screen's bottom panel: the constructor creates the fields and buttons,
 * gives each its object name and sets them in a grid, with the captions above their fields. It
 * connects no signals, so whoever uses the panel works through its public pointers. The widgets
 * are children of the panel and are deleted with it.
 */
#include "receivables/PainelBaixasRecebimento.h"

#include "shell/funcoes_entrada.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tulvar::receivables {

namespace {

// Right-aligned for amounts; the object name lets findChild reach the field.
QLineEdit* Campo(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(130);
    return e;
}

QPushButton* Botao(QWidget* pai, const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

} // namespace

TPainelBaixasRecebimento::TPainelBaixasRecebimento(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Painel3"));
    setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(8, 6, 8, 6);

    total_receber = Campo(this, "total_receber");
    total_recebido = Campo(this, "total_recebido");
    // The totals are for display: read-only stops typing, and without a focus policy Tab and the
    // mouse pass over them.
    for (QLineEdit* t : {total_receber, total_recebido}) {
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
    }
    valor_baixar = Campo(this, "valor_baixar");
    valor_parcial = Campo(this, "valor_parcial");
    valor_parcial->setText(QStringLiteral("0"));
    InstalaFiltroDecimal(valor_baixar);
    InstalaFiltroDecimal(valor_parcial);
    novo_vencimento = Campo(this, "novo_vencimento");
    // Undoes the right alignment given by Campo, as this field takes a date; ten characters are
    // exactly dd/mm/aaaa.
    novo_vencimento->setAlignment(Qt::AlignLeft);
    novo_vencimento->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    novo_vencimento->setMaxLength(10);

    baixar_valor = Botao(this, QStringLiteral("Baixar &Valor"), "baixar_valor");
    baixar_total = Botao(this, QStringLiteral("Baixar &Total"), "baixar_total");
    estornar_baixa = Botao(this, QStringLiteral("&Estornar Baixa"), "estornar_baixa");
    baixar_parcial = Botao(this, QStringLiteral("Baixar &Parcial"), "baixar_parcial");
    imprimir_extrato = Botao(this, QStringLiteral("&Imprimir Extrato"), "imprimir_extrato");
    fechar_conta = Botao(this, QStringLiteral("&Fechar Conta"), "fechar_conta");

    g->addWidget(new QLabel(QStringLiteral("Total A Receber"), this), 0, 0);
    g->addWidget(total_receber, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Total Recebido"), this), 0, 1);
    g->addWidget(total_recebido, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor Baixar"), this), 0, 2);
    g->addWidget(valor_baixar, 1, 2);
    g->addWidget(baixar_valor, 1, 3);
    g->addWidget(baixar_total, 1, 4);
    g->addWidget(estornar_baixa, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Valor Parcial"), this), 2, 0);
    g->addWidget(valor_parcial, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Alterar Vencimento"), this), 2, 1);
    g->addWidget(novo_vencimento, 3, 1);
    g->addWidget(baixar_parcial, 3, 2);
    g->addWidget(imprimir_extrato, 3, 4);
    g->addWidget(fechar_conta, 3, 5);
    // Column 6 holds no widget and takes the spare width, which keeps the other columns packed to
    // the left.
    g->setColumnStretch(6, 1);
}

} // namespace tulvar::receivables
