/*
 * Builds the read-only boxes of a closing screen and fills them from a session row. The
 * constructor files each box in campos_ under the item's column, or under its caption when the
 * column is empty, and mostra finds it again by the same key.
 */
#include "cash/QuadroFechamentoCaixa.h"

#include <QFormLayout>
#include <QLineEdit>

QLineEdit* CampoFechamento(const QString& nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(140);
    return e;
}

const QList<TQuadroFechamentoCaixa::TItem>& ItensMeiosFechamento() {
    static const QList<TQuadroFechamentoCaixa::TItem> itens = {
        {QStringLiteral("Dinheiro"), QStringLiteral("dinheiro")},
        {QStringLiteral("Cheque Bom"), QStringLiteral("cheque_bom")},
        {QStringLiteral("Cheque Pré"), QStringLiteral("cheque_pre")},
        {QStringLiteral("Cartão"), QStringLiteral("cartao")},
        {QStringLiteral("Ticket"), QStringLiteral("ticket")},
        {QStringLiteral("Outros"), QStringLiteral("outros")},
    };
    return itens;
}

TQuadroFechamentoCaixa::TQuadroFechamentoCaixa(const QString& titulo, const QList<TItem>& itens,
                                               QWidget* parent)
    : QGroupBox(titulo, parent), itens_(itens) {
    auto* f = new QFormLayout(this);
    for (const TItem& i : itens_) {
        // Two items with the same key would both appear on the form, but the map would hold only
        // the later box.
        const QString nome = i.coluna.isEmpty() ? i.rotulo : i.coluna;
        QLineEdit* e = CampoFechamento(nome, this);
        campos_.insert(nome, e);
        f->addRow(i.rotulo, e);
    }
}

void TQuadroFechamentoCaixa::mostra(const std::optional<TCaixaFechamento>& caixa) {
    for (const TItem& i : itens_) {
        // Skipped before the row is looked at, so figures the screen wrote itself stay in place
        // even when there is no row.
        if (i.coluna.isEmpty())
            continue;
        QLineEdit* e = campos_.value(i.coluna);
        if (!caixa)
            e->clear();
        else if (i.coluna == QLatin1String("numero"))
            e->setText(QString::number(caixa->numero));
        else if (i.coluna == QLatin1String("data"))
            e->setText(DataComprovante(caixa->data));
        else
            e->setText(ValorComprovante(caixa->valor(i.coluna)));
    }
}
