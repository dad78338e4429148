#include "nfe/uFrmAlteraNumeroInicialNFe.h"

#include "nfe/RegistroNFe.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "startup/uBancoDados.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

using namespace tulvar;

TFrmAlteraNumNFe* FrmAlteraNumNFe = nullptr;

TFrmAlteraNumNFe::TFrmAlteraNumNFe(db::Connection& c, int loja, QWidget* parent)
    : QWidget(parent), c_(c), loja_(loja) {
    setObjectName(QStringLiteral("FrmAlteraNumNFe"));
    setWindowTitle(QStringLiteral("Alterar Numeração inicial NFe"));
    auto* g = new QGridLayout(this);
    valor_atual = new QSpinBox(this);
    valor_atual->setObjectName(QStringLiteral("valor_atual"));
    valor_atual->setRange(1, std::numeric_limits<int>::max());
    auto* rotulo = new QLabel(QStringLiteral("Númeração Atual da NFe"), this);
    rotulo->setBuddy(valor_atual);
    g->addWidget(rotulo, 0, 0, 1, 2);
    g->addWidget(valor_atual, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Se Alterar esse valor irá alterar a próxima\n"
                                           "Nota a ser Emitida, com o Valor atual + 1"),
                            this),
                 2, 0, 1, 2);
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    g->addWidget(Confirmar, 3, 0);
    g->addWidget(Cancelar, 3, 1);
    valor_atual->setValue(int(GeraSequencia(c_, QStringLiteral("nota1"), QStringLiteral("numero"), loja_)));
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] { close(); });
}

TFrmAlteraNumNFe::~TFrmAlteraNumNFe() {
    if (FrmAlteraNumNFe == this)
        FrmAlteraNumNFe = nullptr;
}

void TFrmAlteraNumNFe::ConfirmarClick() {
    valor_atual->interpretText();
    const int valor = valor_atual->value();
    nfe::GravaNumeroInicial(c_, loja_, valor);
    Alerta(QStringLiteral("O Valor atual da Sequencia das notas foi alterado para ") +
           QString::number(valor));
    close();
}

void TFrmAlteraNumNFe::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        if (e->key() == Qt::Key_Escape)
            close();
        else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            focusNextChild();
        else
            QWidget::keyPressEvent(e);
    });
}
