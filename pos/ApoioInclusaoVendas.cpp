// The sale screen's helpers around the item lines: the stock check, the checkout scale, the
// fiscal profile, the mechanic's code and the two timers. Their rules live in RegrasVenda and
// BalancaVenda; here they meet the window.

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompt.h"
#include "pos/BalancaVenda.h"
#include "pos/BarraAcoesVenda.h"
#include "pos/ItemVenda.h"
#include "pos/ItensVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/RegrasVenda.h"
#include "pos/UFrmInclusaoVendasObs.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::pos;

namespace {

// A warning with what the device said behind the box's details.
void AlertaDetalhado(QWidget* pai, const QString& texto, const QString& detalhes) {
    ui::PromptRequest r(ui::PromptIcon::Warning, QStringLiteral("Atenção"), texto, int(ui::PromptButton::Ok),
                        ui::PromptButton::Ok, ui::PromptButton::Ok, detalhes);
    ui::ask(r, pai);
}

// Entering and leaving the mechanic's code, and its search key.
class TFocoMecanico : public QObject {
public:
    // The window is the parent and frees the filter, so LigaApoio can create it without keeping a
    // pointer.
    TFocoMecanico(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // The filter belongs to the sale window: once that is going, it looks at nothing.
        if (tulvar::ui::closing(this))
            return false;
        // Only the bare key counts: F6 with Ctrl, Alt or Shift goes on to the field.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F6 &&
            static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
            ui::guarded([this] { tela_.codigo_mecanicoPropertiesButtonClick(); });
            // The key is consumed even when the search is cancelled. The focus events below are
            // merely observed and passed on, because the field needs them itself.
            return true;
        }
        if (e->type() == QEvent::FocusIn)
            ui::guarded([this] { tela_.codigo_mecanicoEnter(); });
        else if (e->type() == QEvent::FocusOut)
            ui::guarded([this] { tela_.codigo_mecanicoExit(); });
        return QObject::eventFilter(o, e);
    }

private:
    TFrmInclusaoVendas& tela_;
};

} // namespace

// A second call would connect the handlers again and install another filter, so this runs once for
// a window, after the header and both timers exist.
void TFrmInclusaoVendas::LigaApoio() {
    ui::connectGuarded(Tempo, &QTimer::timeout, this, [this] { TempoTimer(); });
    ui::connectGuarded(Time_Mostra_Image, &QTimer::timeout, this, [this] { Time_Mostra_ImageTimer(); });
    Cabecalho->codigo_mecanico->installEventFilter(new TFocoMecanico(*this));
    // Qt emits this signal on Enter and again on loss of focus, so the handler must bear running
    // twice for the same code: it looks the name up and writes the same two values again.
    ui::connectGuarded(Cabecalho->codigo_mecanico, &QLineEdit::editingFinished, this, [this] {
        if (!carregando_)
            codigo_mecanicoPropertiesEditValueChanged();
    });
    // The notes are written into the header row as they are typed; nothing is read back.
    ui::connectGuarded(Cabecalho->observacao, &QPushButton::clicked, this, [this] {
        ui::Modal<TFrmInclusaoVendasObs> obs(Conexao(), tabelas_, this);
        obs.exec();
    });
}

// Gives -1 when the grid has no current cell; callers test for a negative row before they use it.
int TFrmInclusaoVendas::LinhaAtual() const {
    const QModelIndex i = Produtos->Grid()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TFrmInclusaoVendas::CarregaBalanca() {
    const TCargaBalanca r = pos::CarregaBalanca(menu_.PastaExecutavel(), ACBrBAL1);
    // The flag is taken over whether or not there is a warning, as the two are independent: a port
    // that does not open gives a warning with the flag true, a number that cannot be read gives
    // one with it false.
    PossuiBalancaoCheckOut = r.PossuiBalancaoCheckOut;
    if (r.aviso)
        AlertaDetalhado(this, r.aviso->texto, r.aviso->detalhes);
}

void TFrmInclusaoVendas::GridTmpVendas2_qtdPropertiesButtonClick() {
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    const auto peso = PesoParaQuantidade(ACBrBAL1, PossuiBalancaoCheckOut);
    if (!peso)
        return;
    // The open editor is given up before the weight goes in, so that its unfinished text does not
    // compete with the reading. The weight then takes the route of a typed quantity and meets the
    // same rules.
    Produtos->Grid()->AbandonaEdicao();
    Itens->GridTmpVendas2_qtdPropertiesEditValueChanged(linha,
                                                        formatDecimalPlain(*peso, 3, Rounding::HalfEven));
}

void TFrmInclusaoVendas::QtdAlterada() {
    // The stock check goes first because it can make the grid reload the line; the total is then
    // taken from what the line ended up with.
    verificaEstoqueEPontoPedido();
    TotalizaVenda();
}

void TFrmInclusaoVendas::verificaEstoqueEPontoPedido() {
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    TModeloGradeVenda* m = Produtos->Modelo();
    // The column is noted before the check, since the reload further down can lose the current
    // cell and the cursor has to return to it.
    const int coluna = Produtos->Grid()->currentIndex().column();
    TAvisosEstoque avisos;
    avisos.informacao = [](const QString& t) { Aviso(t); };
    avisos.aviso = [](const QString& t) { Alerta(t); };
    avisos.pergunta = [this](const QString& t) { return perguntaSim(t); };
    const TResultadoEstoque r = pos::verificaEstoqueEPontoPedido(
        Conexao(), tabelas_, m->pk(linha),
        ParametrosEstoque(ParametrosVenda, ParametrosProdutos, AtivarAviso), avisos);
    if (r.Focus_vi || r.Focus_Qtd) {
        m->Recarrega();
        Produtos->Grid()->setCurrentIndex(m->index(linha, coluna));
    }
    // The two flags are only raised here and never lowered, so a check without objection leaves an
    // earlier request standing.
    if (r.Focus_vi)
        Focus_vi = true;
    if (r.Focus_Qtd)
        Focus_Qtd = true;
    if (r.focoGrade || r.focoValorUn)
        Produtos->Grid()->setFocus();
    // This move comes after the cursor was put back, so when both apply the unit value wins over
    // the column the operator was in.
    if (r.focoValorUn)
        Produtos->Grid()->setCurrentIndex(
            m->index(linha, m->coluna(QStringLiteral("GridTmpVendas2_valor_un"))));
}

Decimal TFrmInclusaoVendas::Trunca(int QtdCasas, const Decimal& Valor) {
    return pos::Trunca(QtdCasas, Valor);
}

void TFrmInclusaoVendas::BuscaDadosPerfilFiscal(qint64 codigoPerfil) {
    pos::BuscaDadosPerfilFiscal(Conexao(), BuscaPerfilFiscal, codigoPerfil);
}

void TFrmInclusaoVendas::codigo_mecanicoEnter() {
    StatusBar->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
}

void TFrmInclusaoVendas::codigo_mecanicoExit() {
    // Every change of the header is written as it is made: nothing is left to post.
    StatusBar->clearMessage();
}

void TFrmInclusaoVendas::codigo_mecanicoPropertiesEditValueChanged() {
    QLineEdit* e = Cabecalho->codigo_mecanico;
    const QString t = e->text().trimmed();
    // Empties the code and the name on screen and in the stored header together, so that a name
    // never stays behind without its code. The carregando_ flag is up while the fields change,
    // which keeps the editingFinished connection from answering.
    auto limpa = [this, e] {
        carregando_ = true;
        e->clear();
        Cabecalho->Nome_Mecanico->clear();
        carregando_ = false;
        GravaCabecalho(QStringLiteral("codigo_mecanico"), QVariant());
        GravaCabecalho(QStringLiteral("nome_mecanico"), QVariant());
    };
    if (t.isEmpty()) {
        limpa();
        return;
    }
    bool ok = false;
    // Text that is no whole number, such as "12a", is treated like a code that does not exist,
    // without asking the database.
    const qint64 codigo = t.toLongLong(&ok);
    const auto nome = ok ? NomeMecanico(Conexao(), codigo) : std::nullopt;
    if (!nome) {
        // The field is emptied before the message appears. Should the message take the focus and
        // editingFinished fire again, the handler finds an empty field and ends quietly instead of
        // warning twice.
        limpa();
        Alerta(QStringLiteral("Código Não Encontrado !"));
        e->setFocus();
        return;
    }
    Cabecalho->Nome_Mecanico->setText(*nome);
    GravaCabecalho(QStringLiteral("codigo_mecanico"), codigo);
    GravaCabecalho(QStringLiteral("nome_mecanico"), *nome);
}

void TFrmInclusaoVendas::codigo_mecanicoPropertiesButtonClick() {
    TPesquisaDados p(this);
    p.setConnection(&Conexao());
    p.TabelaPesquisa.Nome = QStringLiteral("mecanico");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TituloPesquisa = QStringLiteral("Pesquisa De ");
    p.JanelaPai = this;
    if (!p.Execute())
        return;
    const auto codigo = p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return;
    // The chosen code is put in with the flag up and the handler is then called directly, so name
    // and header are written by the same path as a typed code.
    carregando_ = true;
    Cabecalho->codigo_mecanico->setText(QString::number(*codigo));
    carregando_ = false;
    codigo_mecanicoPropertiesEditValueChanged();
}

void TFrmInclusaoVendas::TempoTimer() {
    // Stopped before the click, so that the timer cannot fire again while the click's own work is
    // still running.
    Tempo->stop();
    Barra->Incluir->click();
}

bool TFrmInclusaoVendas::MostraImagemProduto(qint64 codigo) {
    QPixmap foto;
    const auto bytes = pos::ImagemProduto(Conexao(), codigo);
    // A missing picture, or bytes that Qt cannot decode, returns false before the label is
    // touched, so a picture already on show stays with its timer.
    if (!bytes || !foto.loadFromData(*bytes))
        return false;
    ImagemProduto->setPixmap(foto);
    ImagemProduto->adjustSize();
    ImagemProduto->show();
    ImagemProduto->raise();
    // Starting a running timer begins its interval again: a second picture shown soon after the
    // first gets its full time.
    Time_Mostra_Image->start();
    return true;
}

void TFrmInclusaoVendas::Time_Mostra_ImageTimer() {
    if (ImagemProduto->isVisible()) {
        ImagemProduto->hide();
        Time_Mostra_Image->stop();
    }
}
