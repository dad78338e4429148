#include "receivables/JanelaExtratoCliente.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using namespace tulvar;

TJanelaExtratoCliente::TJanelaExtratoCliente(const QString& caption, QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(caption, parent, conexao) {
    grade = new QGridLayout(this);
    campoCodigo = new TCampoCodigoNome(QStringLiteral("codigo"), QStringLiteral("nome"), this);
    campoCodigo->setConexao(&this->conexao());
    campoCodigo->setTabela(QStringLiteral("clientes"), QStringLiteral("Pesquisa De Clientes"));
    // An emptied code clears the name.
    campoCodigo->setNomeVazio(QString());
    grade->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 1);
    grade->addWidget(campoCodigo, 1, 0, 1, 4);
    campoCodigo->codigo->installEventFilter(this);
}

void TJanelaExtratoCliente::terminaTela(int linha) {
    grade->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), linha, 0, 1, 4);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    grade->addWidget(StatusBar1, linha + 1, 0, 1, 4);
    ui::connectGuarded(campoCodigo, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });
    instalaTeclas();
    move(0, 0);
}

QLineEdit* TJanelaExtratoCliente::campoJuros() {
    auto* e = new QLineEdit(QStringLiteral("0,00"), this);
    e->setObjectName(QStringLiteral("juros"));
    e->setAlignment(Qt::AlignRight);
    InstalaFiltroDecimal(e);
    // Not nullable: an emptied box shows the rate it stands for.
    ui::connectGuarded(e, &QLineEdit::editingFinished, this,
                       [this, e] { e->setText(formatDecimal(taxa(e), 2, Rounding::HalfEven)); });
    return e;
}

Decimal TJanelaExtratoCliente::taxa(QLineEdit* juros) const {
    return parseScreenDecimal(juros->text().trimmed()).value_or(Decimal());
}

std::optional<qint64> TJanelaExtratoCliente::cliente() {
    if (campoCodigo->vazio()) {
        Alerta(QStringLiteral("Codigo Não Informado !"));
        campoCodigo->codigo->setFocus();
        return std::nullopt;
    }
    return campoCodigo->codigo->text().trimmed().toLongLong();
}

void TJanelaExtratoCliente::showEvent(QShowEvent* e) {
    TJanelaRelatorio::showEvent(e);
    campoCodigo->codigo->setFocus();
}

bool TJanelaExtratoCliente::eventFilter(QObject* o, QEvent* e) {
    if (StatusBar1 && o == campoCodigo->codigo &&
        (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        StatusBar1->showMessage(e->type() == QEvent::FocusIn ? QStringLiteral("Tecle [F6] Para Pesquisar")
                                                             : QString());
    return TJanelaRelatorio::eventFilter(o, e);
}
