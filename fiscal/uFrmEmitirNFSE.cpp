/*
 * Edits one service invoice, nota_, with editando_ deciding whether the fields take input. A new
 * note is inserted at once, because its service lines are stored under its number; the lines go
 * straight to the database, while the other fields pass through nota_ and Grava. Saving totals the
 * lines, computes the values, stores the note, checks it and only then generates, either by the
 * text file of one municipality or by the configured provider. Encerra then reads the note back
 * and ends the edit. Closing in mid-edit can leave the note stored for later.
 */
#include "fiscal/uFrmEmitirNFSE.h"

#include "fiscal/GradeServicosNFSe.h"
#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

TFrmEmitirNFSE* FrmEmitirNFSE = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

TFrmEmitirNFSE::TFrmEmitirNFSE(db::Connection& c, TAmbienteEditorNFSe a, QWidget* parent)
    : QWidget(parent), c_(c), a_(std::move(a)) {
    setObjectName(S("FrmEmitirNFSE"));
    setWindowTitle(S("Emissão de NFSE"));
    // An accepted close deletes the window, and the destructor then clears FrmEmitirNFSE.
    setAttribute(Qt::WA_DeleteOnClose);
    // Gives the date a default, so incluirClick can call it unchecked. The other callbacks may be
    // empty and are tested where they are used.
    if (!a_.hoje)
        a_.hoje = [] { return QDate::currentDate(); };
    auto* l = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    const auto botao = [&](QPushButton*& b, const char* nome, const char* legenda) {
        b = new QPushButton(S(legenda), this);
        b->setObjectName(S(nome));
        barra->addWidget(b);
    };
    botao(incluir, "incluir", "Nova Nota - [F2]");
    botao(importar_pedido, "importar_pedido", "Importar Pedido");
    botao(alterar, "alterar", "Alterar - [F3]");
    botao(salvar, "salvar", "Salvar e Gerar - [F4]");
    barra->addStretch();
    l->addLayout(barra);
    paginas = new QTabWidget(this);
    paginas->setObjectName(S("paginas"));
    if (!a_.skin.isEmpty() && a_.skin != u"NENHUMA")
        paginas->setDocumentMode(true);
    // Builds the page before adding it as a tab. The order of the calls below fixes the tab
    // indexes, which have to agree with PaginaRps, PaginaCliente and the other page constants.
    const auto pagina = [&](const char* titulo, void (TFrmEmitirNFSE::*monta)(QWidget*)) {
        auto* p = new QWidget(paginas);
        (this->*monta)(p);
        paginas->addTab(p, S(titulo));
    };
    pagina("Identificação do RPS", &TFrmEmitirNFSE::MontaPaginaRps);
    pagina("Identificação do Cliente", &TFrmEmitirNFSE::MontaPaginaCliente);
    pagina("Identificação dos Serviços", &TFrmEmitirNFSE::MontaPaginaServicos);
    pagina("Valores", &TFrmEmitirNFSE::MontaPaginaValores);
    pagina("Observação", &TFrmEmitirNFSE::MontaPaginaObservacao);
    l->addWidget(paginas, 1);

    // Connected after the pages exist: the controls named here are created by them, and adding the
    // first tab does not reach paginasChange.
    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(alterar, &QPushButton::clicked, this, [this] { alterarClick(); });
    ui::connectGuarded(salvar, &QPushButton::clicked, this, [this] { salvarClick(); });
    ui::connectGuarded(paginas, &QTabWidget::currentChanged, this, [this] { paginasChange(); });
    ui::connectGuarded(codigo_estado_servico, &QComboBox::currentIndexChanged, this,
                       [this] { codigo_estado_servicoChange(); });
    ui::connectGuarded(codigo_cliente, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus just leaves the field; isModified limits the
        // lookup to a code the clerk typed. The flag is cleared before the lookup because its
        // alert moves the focus and could bring the signal again.
        if (editando_ && codigo_cliente->isModified()) {
            codigo_cliente->setModified(false);
            SelecionarDadosTomador();
        }
    });
    auto* f6 = new QShortcut(Qt::Key_F6, codigo_cliente);
    // F6 opens the search only while the client code itself has the focus.
    f6->setContext(Qt::WidgetShortcut);
    ui::connectGuarded(f6, &QShortcut::activated, this, [this] { PesquisaClienteClick(); });
    auto* esc = new QShortcut(Qt::Key_Escape, this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    // Goes through closeEvent, so an open edit is still asked about.
    ui::connectGuarded(esc, &QShortcut::activated, this, [this] { close(); });

    CarregaEstados();
    CarregaCidades(S("SP"));
    salvar->setEnabled(false);
    DefineEdicao(false);
    setMinimumSize(960, 600);
}

TFrmEmitirNFSE::~TFrmEmitirNFSE() {
    ui::markClosing(this);
    if (FrmEmitirNFSE == this)
        FrmEmitirNFSE = nullptr;
}

void TFrmEmitirNFSE::CarregaEstados() {
    const auto r =
        c_.exec(S("select distinct codigo_estado, sigla_estado from cidades order by sigla_estado"));
    // The first item added to an empty combo box becomes current and emits the change signal; the
    // flag keeps codigo_estado_servicoChange from taking that for the clerk's choice.
    mostrando_ = true;
    codigo_estado_servico->clear();
    for (int i = 0; i < r.rows(); ++i)
        codigo_estado_servico->addItem(r.text(i, 1), r.text(i, 0));
    codigo_estado_servico->setCurrentIndex(-1);
    mostrando_ = false;
}

// Each item shows the city's name and carries its code as data. Asking again for the state already
// loaded returns at once: a second "SP" runs no query and keeps the selected city.
void TFrmEmitirNFSE::CarregaCidades(const QString& sigla) {
    if (sigla == ufCidades_)
        return;
    ufCidades_ = sigla;
    const auto r =
        c_.exec(S("select codigo_cidade, nome_cidade from cidades where sigla_estado= :nUF order by "
                  "nome_cidade"),
                {{S("nUF"), sigla}});
    codigo_cidade_servico->clear();
    for (int i = 0; i < r.rows(); ++i)
        codigo_cidade_servico->addItem(r.text(i, 1), r.text(i, 0));
    codigo_cidade_servico->setCurrentIndex(-1);
}

// Reacts only to a choice made during an edit; changes made while the code fills the fields are
// ignored.
void TFrmEmitirNFSE::codigo_estado_servicoChange() {
    if (!editando_ || mostrando_)
        return;
    CarregaCidades(codigo_estado_servico->currentText());
    codigo_cidade_servico->setEnabled(codigo_estado_servico->currentIndex() >= 0);
}

// Combo boxes and dates are disabled, while line edits become read-only, so their text can still
// be selected and copied. Fields that take no focus are skipped, so those meant only for display
// do not become editable.
void TFrmEmitirNFSE::DefineEdicao(bool e) {
    editando_ = e;
    for (int i = 0; i < paginas->count(); ++i)
        for (QWidget* w : paginas->widget(i)->findChildren<QWidget*>()) {
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w))
                w->setEnabled(e);
            else if (auto* t = qobject_cast<QLineEdit*>(w);
                     t && t->focusPolicy() != Qt::NoFocus && !qobject_cast<QTableView*>(w->parentWidget()))
                t->setReadOnly(!e);
        }
    // Comes after the loop, which has just enabled every combo box: a city can be chosen only once
    // a state is.
    codigo_cidade_servico->setEnabled(e && codigo_estado_servico->currentIndex() >= 0);
    grupoServicos->setEnabled(e);
    incluir->setEnabled(!e);
    importar_pedido->setEnabled(false); // it has no action
    alterar->setEnabled(!e && nota_.numero.has_value());
    salvar->setEnabled(e);
}

// An unknown number leaves the screen as it was. The client's details are emptied and not looked
// up here; paginasChange fills them when the client's page is opened. The service lines are reread
// now only if their page is already showing, for the same reason.
void TFrmEmitirNFSE::AbreNota(qint64 n) {
    const auto lida = nfse::LeNotaServico(c_, n);
    if (!lida)
        return;
    nota_ = *lida;
    Mostra();
    DefineEdicao(false);
    LimpaTomador();
    if (paginas->currentIndex() == PaginaServicos)
        Servicos->Releia();
}

// The insert gives the number that service lines need, so even a note abandoned later is already
// in the database. DefineEdicao follows Mostra because it looks at the state then selected.
void TFrmEmitirNFSE::incluirClick() {
    nota_ = nfse::NovaNotaServico(c_, a_.parametros ? a_.parametros() : nfse::TParametrosNFSe{}, a_.hoje());
    nota_.numero = nfse::InsereNotaServico(c_, nota_);
    Mostra();
    LimpaTomador();
    DefineEdicao(true);
    Servicos->Releia();
    paginas->setCurrentIndex(PaginaRps);
    status_rps->setFocus();
}

void TFrmEmitirNFSE::alterarClick() {
    if (!nota_.numero)
        return;
    // Has to precede the lookup: with the edit open, a client that no longer exists is reported
    // and its code cleared, and the name is refreshed.
    DefineEdicao(true);
    SelecionarDadosTomador();
}

void TFrmEmitirNFSE::LimpaTomador() {
    for (QLineEdit* e : {tomador_documento, tomador_im, tomador_endereco, tomador_numero, tomador_bairro,
                         tomador_estado, tomador_cidade, tomador_cep, tomador_telefone, tomador_email})
        e->clear();
}

// Empties the details first, so a failed lookup does not leave the previous client's. Text that is
// not a number counts as not found without a query. Outside an edit a missing client is passed
// over silently and the code stays shown.
void TFrmEmitirNFSE::SelecionarDadosTomador() {
    LimpaTomador();
    const QString texto = codigo_cliente->text().trimmed();
    if (texto.isEmpty())
        return;
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    const auto r =
        ok ? c_.exec(S("select * from clientes where codigo = :nCod"), {{S("nCod"), codigo}}) : db::Result();
    if (!ok || r.isEmpty()) {
        if (editando_) {
            codigo_cliente->clear();
            Alerta(S("Código Não Encontrado !"));
            codigo_cliente->setFocus();
        }
        return;
    }
    const auto t = [&](const char* col) { return r.text(0, S(col)); };
    // Only "F" takes the cpf; any other value, an empty one included, takes the cnpj.
    tomador_documento->setText(t("pessoa") != u"F" ? t("cnpj") : t("cpf"));
    tomador_im->setText(t("inscricao_municipal"));
    tomador_endereco->setText(t("endereco"));
    tomador_numero->setText(t("numero"));
    tomador_bairro->setText(t("bairro"));
    tomador_estado->setText(t("nome_estado"));
    tomador_cidade->setText(t("nome_cidade"));
    tomador_cep->setText(t("cep"));
    tomador_telefone->setText(t("telefone"));
    tomador_email->setText(t("email"));
    // Outside an edit the name shown is left alone, even if the client's record has a different
    // one now.
    if (editando_)
        nome_cliente->setText(t("nome"));
}

void TFrmEmitirNFSE::PesquisaClienteClick() {
    if (!editando_)
        return;
    TPesquisaDados p(this);
    p.setConnection(&c_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = S("clientes");
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome")};
    p.GridPesquisa.NumeroColunas = 2;
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Nome")};
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TituloPesquisa = S("Pesquisa De Clientes ");
    if (!p.Execute())
        return;
    // setText leaves the field unmodified, so the editingFinished handler would not look this code
    // up; hence the direct call below.
    codigo_cliente->setText(p.ResultadoPesquisa().FieldText(S("codigo")));
    nome_cliente->setText(p.ResultadoPesquisa().FieldText(S("nome")));
    SelecionarDadosTomador();
}

// The total is summed again only during an edit; when a note is just viewed, its stored total
// stays on the screen.
void TFrmEmitirNFSE::paginasChange() {
    const int i = paginas->currentIndex();
    if (i == PaginaCliente)
        SelecionarDadosTomador();
    else if (i == PaginaServicos && nota_.numero)
        Servicos->Releia();
    else if (i == PaginaValores && editando_)
        TotalizaServicos();
}

void TFrmEmitirNFSE::TotalizaServicos() {
    if (!nota_.numero)
        return;
    nota_.totalServicos = nfse::TotalizaServicos(c_, *nota_.numero);
    valor_total_servicos->Mostra(nota_.totalServicos);
}

// Reads the screen first, so the calculation uses what was typed last, then shows the results it
// left in nota_.valores.
void TFrmEmitirNFSE::CalculaValores() {
    LeTela();
    nfse::CalculaValoresNota(nota_);
    valor_base_calculo->Mostra(nota_.valores.base);
    valor_iss->Mostra(nota_.valores.iss);
    valor_iss_retido->Mostra(nota_.valores.issRetido);
    valor_total_nfse->Mostra(nota_.valores.liquido);
    valor_pis->Mostra(nota_.valores.valorPis);
    valor_cofins->Mostra(nota_.valores.valorCofins);
    valor_ir->Mostra(nota_.valores.valorIr);
}

// The line is inserted before anything is typed, so the grid has a row with a key on which to open
// the service code's cell.
void TFrmEmitirNFSE::cxButton1Click() {
    if (!editando_ || !nota_.numero)
        return;
    const qint64 pk = nfse::InsereLinhaServico(c_, *nota_.numero);
    Servicos->Releia(pk, S("codigo_servico"));
    Servicos->AbreCelula(S("codigo_servico"));
}

// The key is taken before the question, so the line deleted is the one that was current when the
// clerk asked.
void TFrmEmitirNFSE::excluirClick() {
    const auto pk = Servicos->LinhaAtual();
    if (!editando_ || !pk)
        return;
    if (!Pergunta(S("Deseja Realmente Excluir Este Registro ?")))
        return;
    nfse::ExcluiLinhaServico(c_, *pk);
    Servicos->Releia();
}

// A Failure is shown and becomes false: salvarClick then stops and closeEvent keeps the window
// open. Other exceptions go on to the caller.
bool TFrmEmitirNFSE::Grava() {
    try {
        nfse::GravaNotaServico(c_, nota_);
        return true;
    } catch (const Failure& f) {
        Erro(f.message());
        return false;
    }
}

QWidget* TFrmEmitirNFSE::Campo(const QString& nome) const {
    return nome.isEmpty() ? nullptr : findChild<QWidget*>(nome);
}

void TFrmEmitirNFSE::salvarClick() {
    if (!editando_)
        return;
    paginas->setCurrentIndex(PaginaRps);
    // The lines are totalled whichever pages were shown, so that the note is computed from them.
    TotalizaServicos();
    // Follows the totalling, as the values are computed from the total of the lines.
    CalculaValores();
    if (!Grava())
        return;
    salvar->setEnabled(false);
    // The note is already stored at this point, so one that fails the check keeps what was typed.
    // The failure brings its page and the name of the control to focus; the edit stays open and
    // saving is enabled again.
    if (const auto falha = nfse::ChecaNotaServico(nota_)) {
        Alerta(falha->mensagem);
        paginas->setCurrentIndex(falha->pagina);
        if (QWidget* w = Campo(falha->foco))
            w->setFocus();
        salvar->setEnabled(true);
        return;
    }
    // A failed generation is reported but does not keep the edit open: Encerra runs either way,
    // and "Alterar" lets the clerk try again.
    try {
        Gera();
    } catch (const std::exception& e) {
        const auto* f = dynamic_cast<const Failure*>(&e);
        const QString causa = f ? f->message() : QString::fromLocal8Bit(e.what());
        Erro(S("Ocorreu Algum Erro Durante o Processo de Geração do Arquivo!") +
             (causa.isEmpty() ? QString() : S("\n") + causa));
    }
    Encerra();
}

void TFrmEmitirNFSE::Gera() {
    const QString cidade = a_.codCidadeLoja ? a_.codCidadeLoja().trimmed() : QString();
    // This municipality's notes go to the text file step, which returns without setting a file
    // name or status here.
    if (cidade == QLatin1String(nfse::kMunicipioArquivoTexto)) {
        if (!nota_.numero) {
            Alerta(S("Nenhuma Nota Fiscal Selecionada"));
            return;
        }
        if (!a_.abreArquivoTexto)
            throw Failure(S("O arquivo texto da prefeitura não está disponível nesta instalação."));
        a_.abreArquivoTexto(*nota_.numero);
        return;
    }
    if (!a_.gerarNFSe)
        throw Failure(S("Nenhum provedor de NFS-e configurado."));
    // An empty name counts as a failed generation. The throw comes before the name and "Gerado"
    // are set, so the stored note is not marked.
    const QString nome = nfse::NomeArquivoSeguro(a_.gerarNFSe(*nota_.numero));
    if (nome.isEmpty())
        throw Failure(S("Nenhum documento foi gerado."));
    nota_.nomeArquivo = nome;
    nota_.status = S("Gerado");
    nfse::GravaNotaServico(c_, nota_);
    Aviso(S("Arquivo Gerado Com Sucesso!"), S("Sucesso!"));
}

// Rereads the note so the screen shows what is stored; if the row is not found, the copy in memory
// is kept. The edit ends before Mostra, so the state's change handler ignores the fields being
// filled.
void TFrmEmitirNFSE::Encerra() {
    if (nota_.numero)
        if (const auto lida = nfse::LeNotaServico(c_, *nota_.numero))
            nota_ = *lida;
    DefineEdicao(false);
    Mostra();
}

// Enter works like Tab and goes to the next control, so it does not save or close.
void TFrmEmitirNFSE::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Answering no returns to the edit. Answering yes stores the fields without checking or
// generating, and the window closes only if Grava succeeded.
void TFrmEmitirNFSE::closeEvent(QCloseEvent* e) {
    bool fecha = true;
    ui::guarded([&] {
        if (!editando_)
            return;
        if (!Pergunta(S("Existe uma Nota em Andamento\r\nDeseja Terminar mais tarde?"))) {
            fecha = false;
            return;
        }
        LeTela();
        fecha = Grava();
    });
    if (!fecha) {
        e->ignore();
        return;
    }
    // Guarded apart from the storing, so a problem in refreshing the list does not undo the
    // decision to close.
    ui::guarded([&] {
        if (a_.atualizaLista)
            a_.atualizaLista();
    });
    e->accept();
    QWidget::closeEvent(e);
}
