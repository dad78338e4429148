/*
 * Lays out and runs an export window whose file format is left to the subclass. confirmarClick
 * loads the products and passes them to the virtual exporta, with a callback that moves the
 * progress bar.
 */
#include "catalogue/JanelaExportaBalanca.h"

#include "platform/ui/Guard.h"

#include "shell/funcoes_mensagens.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TJanelaExportaBalanca::TJanelaExportaBalanca(const QString& caption, QString pasta, QWidget* parent,
                                             tulvar::db::Connection* conexao)
    : TJanelaCatalogo(caption, parent, conexao), Pasta(std::move(pasta)) {
    auto* v = new QVBoxLayout(this);
    corpo_ = new QVBoxLayout;
    v->addLayout(corpo_);
    v->addWidget(new QLabel(QStringLiteral("Progresso"), this));
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setValue(0);
    v->addWidget(Progresso);
    v->addLayout(botoesConfirmaCancela(confirmar, cancelar));
    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

void TJanelaExportaBalanca::confirmarClick() {
    if (!QDir(Pasta).exists()) {
        Alerta(MensagemPastaBalanca(Pasta));
        return;
    }
    const auto produtos = LeProdutosBalanca(conexao());
    // The success message and the close follow this call, so an exception from exporta skips both
    // and the window stays open.
    exporta(produtos, [this](int posicao, int maximo) {
        // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, hence at
        // least 1.
        Progresso->setMaximum(std::max(maximo, 1));
        Progresso->setValue(posicao);
    });
    Aviso(QStringLiteral("Dados Exportados Com Sucesso !"));
    close();
}
