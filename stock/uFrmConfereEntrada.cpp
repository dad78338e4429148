/*
 * Lists the goods the head office sent, takes new ones in when first shown or on request, and
 * enters the ticked rows into stock or archives the current one. The models hold the rows and
 * ticks while the estoque functions do the database work, so the lists are read again after a
 * change. The remote connection serves the taking of new items and is closed right after it.
 */
#include "stock/uFrmConfereEntrada.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "shell/BotaoOcupado.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ControlesEstoque.h"
#include "stock/ModeloConfereEntradas.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;

TFrmConfereEntrada* FrmConfereEntrada = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A plain message box, as the head-office check's notices are.
void Mensagem(const QString& texto) {
    Aviso(texto, QString());
}

} // namespace

TFrmConfereEntrada::TFrmConfereEntrada(QWidget* parent, db::Connection* conexao,
                                       estoque::TContextoMatriz contexto)
    : TJanelaCatalogo(S("Conferencia de Mercadorias"), parent, conexao), contexto_(std::move(contexto)) {
    setObjectName(S("FrmConfereEntrada"));
    auto* l = new QVBoxLayout(this);
    lblTitulo = TituloTela(this, S("Conferencia de Produtos"));
    l->addWidget(lblTitulo);

    Novas = new TModeloConfereEntradas(TModeloConfereEntradas::TLista::Novas, this);
    // The model stores through this callback, on the window's connection. The explicit this-> is
    // needed because the constructor's parameter conexao hides the method of that name.
    Novas->gravaHistorico = [this](qint64 pk, const QString& t) {
        return estoque::GravaHistorico(this->conexao(), pk, t);
    };
    Arquivados = new TModeloConfereEntradas(TModeloConfereEntradas::TLista::Arquivados, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(S("PageControl1"));
    GridNovas = GradeLinhas(PageControl1, S("GridNovas"), Novas);
    GridNovas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    GridArquivados = GradeLinhas(PageControl1, S("GridArquivados"), Arquivados);
    GridArquivados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageControl1->addTab(GridNovas, S("Novas Entradas"));
    PageControl1->addTab(GridArquivados, S("Itens Arquivados"));
    l->addWidget(PageControl1, 1);

    ArquivarItem1 = new QAction(S("Arquivar Item"), GridNovas);
    ArquivarItem1->setObjectName(S("ArquivarItem1"));
    GridNovas->addAction(ArquivarItem1);
    GridNovas->setContextMenuPolicy(Qt::ActionsContextMenu);

    BtnAtualizaNCM = new QPushButton(S("Atualizar"), this);
    BtnAtualizaNCM->setObjectName(S("BtnAtualizaNCM"));
    auto* botoes = botoesConfirmaCancela(Confirmar, Cancelar);
    Confirmar->setObjectName(S("Confirmar"));
    Cancelar->setObjectName(S("Cancelar"));
    botoes->insertWidget(0, BtnAtualizaNCM);
    l->addLayout(botoes);

    ui::connectGuarded(BtnAtualizaNCM, &QPushButton::clicked, this, [this] { BtnAtualizaNCMClick(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    ui::connectGuarded(ArquivarItem1, &QAction::triggered, this, [this] { ArquivarItem1Click(); });
    ui::connectGuarded(PageControl1, &QTabWidget::currentChanged, this,
                       [this](int p) { PageControl1Change(p); });
    instalaTeclas();
}

TFrmConfereEntrada::~TFrmConfereEntrada() {
    ui::markClosing(this);
    // Another window may have taken the global pointer by now; it must not be cleared then.
    if (FrmConfereEntrada == this)
        FrmConfereEntrada = nullptr;
}

void TFrmConfereEntrada::showEvent(QShowEvent* e) {
    TJanelaCatalogo::showEvent(e);
    if (mostrada_)
        return;
    // Set before the timer, so hiding and showing the window again does not take from the head
    // office a second time.
    mostrada_ = true;
    // Once the window is on the screen: its notices then stand over it.
    QTimer::singleShot(0, this, [this] { ui::guarded([this] { FormShow(); }); });
}

void TFrmConfereEntrada::FormShow() {
    if (ui::closing(this))
        return;
    // Stored entries appear first, so they can be seen even when the head office does not answer.
    ListarNovas();
    // Guarded on its own, so a failed take still lets the archive load and the focus settle.
    ui::guarded([this] { AtualizarProdutos(); });
    ListarArquivados();
    GridNovas->setFocus();
}

void TFrmConfereEntrada::AtualizarProdutos() {
    const estoque::TTomada t = estoque::TomaItensMatriz(conexao(), ConexaoRemota, contexto_);
    ConexaoRemota.close();
    // Read again before the notice, which then stands over the new rows.
    ListarNovas();
    if (const QString m = estoque::MensagemTomada(t); !m.isEmpty())
        Mensagem(m);
}

void TFrmConfereEntrada::ListarNovas() {
    Novas->carrega(estoque::LeNovasEntradas(conexao()));
    GridNovas->resizeColumnsToContents();
    // A current row still valid after loading is left alone; otherwise the first row becomes
    // current, which ArquivarItem1Click needs.
    if (Novas->rowCount() > 0 && !GridNovas->currentIndex().isValid())
        GridNovas->setCurrentIndex(Novas->index(0, 0));
}

void TFrmConfereEntrada::ListarArquivados() {
    Arquivados->carrega(estoque::LeItensArquivados(conexao()));
    GridArquivados->resizeColumnsToContents();
}

void TFrmConfereEntrada::PageControl1Change(int pagina) {
    if (pagina == 1)
        ListarArquivados();
}

void TFrmConfereEntrada::BtnAtualizaNCMClick() {
    Novas->desmarcaTodos();
    AtualizarProdutos();
}

// Confirms one row per call, without a transaction around the loop. With 4, 7 and 9 ticked and 7
// failing, 4 stays in stock, 7 loses its tick, 9 keeps its own, and the rethrow skips the success
// message.
void TFrmConfereEntrada::ConfirmarClick() {
    {
        // The inner block frees the button before the message box opens.
        TBotaoOcupado ocupado(Confirmar, S("Atualizando Estoque..."), S("&Confirmar"));
        // The loop blocks the event loop, so the busy caption has to be painted now.
        Confirmar->repaint();
        for (const qint64 pk : Novas->marcadosEmOrdem()) {
            try {
                estoque::ConfirmaEntrada(conexao(), pk, Clock::today());
            } catch (...) {
                // The rows before it stay entered, the rest stay ticked.
                Novas->desmarca(pk);
                ListarNovas();
                throw;
            }
            Novas->desmarca(pk);
        }
    }
    Mensagem(S("Entrada Lançada com Sucesso!"));
    ListarNovas();
}

void TFrmConfereEntrada::ArquivarItem1Click() {
    const QModelIndex atual = GridNovas->currentIndex();
    if (Novas->rowCount() == 0 || !atual.isValid()) {
        Mensagem(S("Nenhum Item Selecionado para ser Arquivado"));
        return;
    }
    // Taken before the ticks are cleared and the lists reload, after which the index may point at
    // another row.
    const qint64 pk = Novas->linhas().at(atual.row()).pk;
    Novas->desmarcaTodos();
    estoque::ArquivaItem(conexao(), pk);
    ListarNovas();
    ListarArquivados();
}
