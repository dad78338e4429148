/*
 * Builds the two SPED screens, one for ICMS and one for the contributions, on a common window. The
 * base constructor lays out a page with the list of blocks to tick, a settings page and a bar
 * below them; each derived class supplies its title, prompt and block names. The ICMS screen then
 * fills the settings page with a list of registers, made by the same helper as the block list.
 */
#include "fiscal/uFrmSped.h"

#include "platform/ui/Guard.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace tulvar;

TFrmSpedICMS* FrmSpedICMS = nullptr;
TFrmSpedContribuicoes* FrmSpedContribuicoes = nullptr;

namespace {

// Reads the literals as UTF-8, so accented captions such as "Configurações" come out whole; the
// source must stay in that encoding.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

// Runs before the derived constructor's body, so the pages already exist when a screen adds its
// own widgets.
TJanelaSped::TJanelaSped(const QString& caption, const QString& rotulo, const QStringList& blocos,
                         db::Connection* conexao, QWidget* parent)
    : TJanelaCatalogo(caption, parent, conexao) {
    auto* l = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    paginas->setObjectName(S("paginas"));
    auto* gerar = new QWidget(paginas);
    auto* lg = new QVBoxLayout(gerar);
    lg->addWidget(new QLabel(rotulo, gerar));
    ListaBlocosPisCofins = listaMarcar(gerar, S("ListaBlocosPisCofins"), blocos);
    lg->addWidget(ListaBlocosPisCofins);
    paginas->addTab(gerar, S("Gerar Sped"));
    // Left without a layout, since a widget takes only one and the derived screen may install its
    // own.
    configuracoes = new QWidget(paginas);
    paginas->addTab(configuracoes, S("Configurações"));
    l->addWidget(paginas);
    // The button bar, empty: no action of these screens writes a book.
    auto* barra = new QFrame(this);
    barra->setObjectName(S("barraBotoes"));
    barra->setFrameShape(QFrame::StyledPanel);
    // With no children the frame has nothing to hold it open; the minimum keeps 32 pixels for it.
    barra->setMinimumHeight(32);
    l->addWidget(barra);
    // The blocks' names read whole; the clerk ticks them from the first one.
    setMinimumSize(600, 400);
    // Makes the first block current so the keyboard starts there; it doesn't tick it.
    ListaBlocosPisCofins->setCurrentRow(0);
    ListaBlocosPisCofins->setFocus();
}

// Makes a list with a tick box on each line, in the order of the names given. The parent owns the
// list and the list owns its items, so the caller deletes neither.
QListWidget* TJanelaSped::listaMarcar(QWidget* pai, const QString& nome, const QStringList& itens) {
    auto* lista = new QListWidget(pai);
    lista->setObjectName(nome);
    for (const QString& t : itens) {
        // Giving the list as parent also appends the item, so no addItem is needed.
        auto* i = new QListWidgetItem(t, lista);
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The flag alone shows no box: an item draws one only once it has a check state, so this
        // line is needed even though the blocks start unticked.
        i->setCheckState(Qt::Unchecked);
    }
    return lista;
}

TFrmSpedICMS::TFrmSpedICMS(db::Connection* conexao, QWidget* parent)
    : TJanelaSped(S("Sped Fiscal (ICMS)"), S("Selecione os Blocos a Serem Gerados"),
                  {S("Bloco 0 - Abertura, Identificação e Referência"),
                   S("Bloco C - Documentos Fiscais I - Mercadorias (ICMS/IPI)"),
                   S("Bloco D - Documentos Fiscais II - Serviços (ICMS)"),
                   S("Bloco E - Apuração do ICMS e do IPI"),
                   S("Bloco G - Controle de Crédito de ICMS do Ativo Permanente - CIAP"),
                   S("Bloco H - Inventário Físico"), S("Bloco 1 - Outras Informações"),
                   S("Bloco 9 - Controle e encerramento do arquivo Digital")},
                  conexao, parent) {
    setObjectName(S("FrmSpedICMS"));
    // Installs the settings page's one layout, holding an inner set of tabs with a page for block
    // 0.
    auto* l = new QVBoxLayout(configuracoes);
    auto* sub = new QTabWidget(configuracoes);
    sub->setObjectName(S("paginasConfiguracoes"));
    auto* bloco0 = new QWidget(sub);
    ListaRegistrosBloco0 = listaMarcar(bloco0, S("ListaRegistrosBloco0"),
                                       {S("Registro 0150"), S("Registro 0200"), S("Registro 0220")});
    (new QVBoxLayout(bloco0))->addWidget(ListaRegistrosBloco0);
    sub->addTab(bloco0, S("Bloco 0"));
    l->addWidget(sub);
    // Comes last, once the widgets of both the base and this screen exist.
    instalaTeclas();
}

TFrmSpedICMS::~TFrmSpedICMS() {
    ui::markClosing(this);
    // Only the screen the pointer names clears it, so destroying a different instance leaves it in
    // place.
    if (FrmSpedICMS == this)
        FrmSpedICMS = nullptr;
}

// Differs from the ICMS screen in its blocks: A, F and M appear here, while E, G and H are listed
// only there. The order given is the order shown.
TFrmSpedContribuicoes::TFrmSpedContribuicoes(db::Connection* conexao, QWidget* parent)
    : TJanelaSped(S("Sped Contribuições (PIS COFINS)"), S("Selecione os Blocos"),
                  {S("Bloco 0 - Abertura, Identificação e Referência"),
                   S("Bloco A - Documentos Fiscais - Serviços (ISS)"),
                   S("Bloco C - Documentos Fiscais I - Mercadorias (ICMS/IPI)"),
                   S("Bloco D - Documentos Fiscais II - Serviços (ICMS)"),
                   S("Bloco F - Demais Documentos e Operações"),
                   S("Bloco M - Apuração Contrib. Crédito PIS/PASEP/COFINS"),
                   S("Bloco 1 - Outras Informações"),
                   S("Bloco 9 - Controle e encerramento do arquivo Digital")},
                  conexao, parent) {
    setObjectName(S("FrmSpedContribuicoes"));
    instalaTeclas();
}

TFrmSpedContribuicoes::~TFrmSpedContribuicoes() {
    ui::markClosing(this);
    if (FrmSpedContribuicoes == this)
        FrmSpedContribuicoes = nullptr;
}
