/*
 * Lays out a report screen in two stages around one four-column grid. The constructor puts the
 * code row at the top; the derived screen may then retarget or hide that row and add its own
 * boxes, and terminaTela closes the grid with the buttons and the status bar. Code boxes
 * registered in dicas_ drive the event filter, which writes the search hint once the status bar
 * exists.
 */
#include "receivables/JanelaRelatorioReceber.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

using namespace tulvar;

TJanelaRelatorioReceber::TJanelaRelatorioReceber(const QString& caption, QWidget* parent,
                                                 db::Connection* conexao)
    : TJanelaRelatorio(caption, parent, conexao) {
    grade = new QGridLayout(this);
    campoCodigo = new TCampoCodigoNome(QStringLiteral("codigo"), QStringLiteral("nome"), this);
    // The parameter conexao hides the inherited method of that name, hence the this->.
    campoCodigo->setConexao(&this->conexao());
    campoCodigo->setTabela(QStringLiteral("clientes"), QStringLiteral("Pesquisa De Clientes"));
    rotuloCodigo_ = new QLabel(QStringLiteral("Código"), this);
    rotuloNome_ = new QLabel(QStringLiteral("Cliente"), this);
    grade->addWidget(rotuloCodigo_, 0, 0);
    grade->addWidget(rotuloNome_, 0, 1);
    grade->addWidget(campoCodigo, 1, 0, 1, 4);
    mostraDica(campoCodigo->codigo);
}

void TJanelaRelatorioReceber::usaTabelaCodigo(const QString& tabela, const QString& titulo,
                                              const QString& colunaNome, const QStringList& titulos,
                                              const QString& rotulo, const QString& nomeVazio) {
    campoCodigo->setTabela(tabela, titulo);
    campoCodigo->setColunaNome(colunaNome, titulos);
    campoCodigo->setNomeVazio(nomeVazio);
    rotuloNome_->setText(rotulo);
}

// showEvent tests whether the code box is hidden, so a screen that calls this does not get the
// focus sent there.
void TJanelaRelatorioReceber::semCodigo() {
    for (QWidget* w : {static_cast<QWidget*>(rotuloCodigo_), static_cast<QWidget*>(rotuloNome_),
                       static_cast<QWidget*>(campoCodigo)})
        w->hide();
    dicas_.removeAll(campoCodigo->codigo);
}

void TJanelaRelatorioReceber::mostraDica(QLineEdit* codigo) {
    dicas_.append(codigo);
    codigo->installEventFilter(this);
}

// Call it once, after the screen's own boxes: with linha 5 the buttons take row 5 and the status
// bar row 6. Confirmar and Cancelar are null until botoesConfirmaCancela fills them, so whatever
// uses them comes after it.
void TJanelaRelatorioReceber::terminaTela(int linha) {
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

QButtonGroup* TJanelaRelatorioReceber::opcoes(QGroupBox* caixa, const QStringList& itens, int colunas) {
    auto* g = new QButtonGroup(this);
    auto* l = new QGridLayout(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], caixa);
        g->addButton(b, i);
        // With 3 columns, item 4 goes to row 1, column 1.
        l->addWidget(b, i / colunas, i % colunas);
    }
    // Needs at least one item, since button(0) is null in an empty group.
    g->button(0)->setChecked(true);
    return g;
}

QString TJanelaRelatorioReceber::textoPeriodo() const {
    return QStringLiteral("Período De: ") + de->text().trimmed() + QStringLiteral("   Até: ") +
           ate->text().trimmed();
}

// An empty result tells the caller to stop, as the user has already been warned. Text that is not
// a number comes back as 0.
std::optional<qint64> TJanelaRelatorioReceber::cliente() {
    if (campoCodigo->vazio()) {
        Alerta(QStringLiteral("Codigo Não Informado !"));
        campoCodigo->codigo->setFocus();
        return std::nullopt;
    }
    return campoCodigo->codigo->text().trimmed().toLongLong();
}

void TJanelaRelatorioReceber::showEvent(QShowEvent* e) {
    TJanelaRelatorio::showEvent(e);
    if (campoCodigo->isVisibleTo(this))
        campoCodigo->codigo->setFocus();
}

bool TJanelaRelatorioReceber::eventFilter(QObject* o, QEvent* e) {
    // StatusBar1 is null until terminaTela has run. The event is passed on to the base in either
    // case, so the hint never swallows it.
    if (StatusBar1 && dicas_.contains(qobject_cast<QLineEdit*>(o)) &&
        (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        StatusBar1->showMessage(e->type() == QEvent::FocusIn ? QStringLiteral("Tecle [F6] Para Pesquisar")
                                                             : QString());
    return TJanelaRelatorio::eventFilter(o, e);
}
