/*
 * Wraps the product search panel in a dialog and turns its current row into a chosen code. Button
 * and Esc both go through `confirmarClick`, which sets `Confirma` before closing; `done` can still
 * withdraw it, and `CodigoEscolhido` reads the outcome afterwards.
 */
#include "catalogue/uFrmPesquisaProdutos.h"

#include "platform/ui/Guard.h"

#include "platform/ui/ResultModel.h"
#include "startup/uBancoDados.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPesquisaProdutos::TFrmPesquisaProdutos(QWidget* parent, tulvar::db::Connection* conexao)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPesquisaProdutos"));
    setWindowTitle(QStringLiteral("Pesquisa De Produtos"));
    auto* v = new QVBoxLayout(this);
    Busca = new TBuscaProdutos(UsoBuscaProduto::Selecao, conexao ? *conexao : BancoDados->Conexao, this);
    v->addWidget(Busca);
    auto* h = new QHBoxLayout;
    confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    // Without auto-default, Enter pressed in the search doesn't click a button and close the
    // dialog.
    confirmar->setAutoDefault(false);
    cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    h->addStretch();
    h->addWidget(confirmar);
    h->addWidget(cancelar);
    v->addLayout(h);
    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, &TFrmPesquisaProdutos::confirmarClick);
    tulvar::ui::connectGuarded(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmPesquisaProdutos::~TFrmPesquisaProdutos() {
    tulvar::ui::markClosing(this);
}

void TFrmPesquisaProdutos::confirmarClick() {
    // Must be set before `accept`, which runs `done`, where an empty list resets it.
    Confirma = true;
    accept();
}

void TFrmPesquisaProdutos::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded([&] {
        // `QDialog` would reject on Esc; here it confirms, so it's caught before the base class.
        if (e->key() == Qt::Key_Escape) {
            confirmarClick();
            return;
        }
        QDialog::keyPressEvent(e);
    });
}

void TFrmPesquisaProdutos::done(int r) {
    tulvar::ui::guarded([&] {
        // A choice needs a row to choose.
        if (Busca->Produtos->rowCount() == 0)
            Confirma = false;
        QDialog::done(r);
    });
}

// Gives no code when the dialog was not confirmed or no row is current (`linha` below 0).
std::optional<qint64> TFrmPesquisaProdutos::CodigoEscolhido() const {
    const int linha = Busca->linhaAtual();
    if (!Confirma || linha < 0)
        return std::nullopt;
    return Busca->Produtos->integer(linha, Busca->Produtos->fieldIndex(QStringLiteral("codigo")));
}
