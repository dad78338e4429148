#include "nfe/uFrmGerenciarNotasFiscais.h"

#include "platform/core/Failure.h"
#include "platform/ui/Guard.h"
#include "shell/DelegadoMoeda.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tulvar;
using nfe::BotaoNFe;

TFrmGerenciarNFE* FrmGerenciarNFE = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The columns the list shows and the state columns its buttons need; never the documents.
const char* const kColunas =
    "numero, loja, emissao, natureza, codigo_cliente, nome_cliente, valor_nota, status, "
    "cstat, recibo_nfe, cancela, inutilizado, chave_nfe, protocolo_nfe, nome_arquivo";

enum Papel { PapelLoja = Qt::UserRole + 1, PapelCstat, PapelCancela, PapelInutilizado };

struct Legenda {
    BotaoNFe botao;
    const char* nome;
    const char* texto;
};
const Legenda kBotoes[] = {
    {BotaoNFe::Transmitir, "abandonar", "Transmitir"},
    {BotaoNFe::ConsultaSefaz, "BtnConsultar", "Consulta Sefaz"},
    {BotaoNFe::ImprimirDanfe, "Imprimir", "Imprimir Danfe"},
    {BotaoNFe::PreVisualizarDanfe, "salvar", "&Pré Visualizar Danfe"},
    {BotaoNFe::SalvarPdf, "alterar", "Salvar PDF"},
    {BotaoNFe::ExportarXml, "btnGerarXML", "Exportar XML"},
    {BotaoNFe::CancelarNFe, "cancelar", "Cancelar NFE"},
    {BotaoNFe::InutilizarFaixa, "InutilizarNumeracao", "Inutilizar Faixa de Numeração"},
    {BotaoNFe::ImprimirCancelamento, "BtnImprimirCancelamento", "Imprimir Cancelamento"},
    {BotaoNFe::CartaCorrecao, "cxButton2", "Carta de Correção da NFe"},
};

// Whether the work that supplies a button has installed it.
bool Instalado(BotaoNFe b) {
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    switch (b) {
    case BotaoNFe::Transmitir:
        return true;
    case BotaoNFe::ConsultaSefaz:
        return bool(x.consultaSefaz);
    case BotaoNFe::ImprimirDanfe:
        return bool(x.imprimirDanfe);
    case BotaoNFe::PreVisualizarDanfe:
        return bool(x.preVisualizarDanfe);
    case BotaoNFe::SalvarPdf:
        return bool(x.salvarPdf);
    case BotaoNFe::ExportarXml:
        return bool(x.exportarXml);
    case BotaoNFe::CancelarNFe:
        return bool(x.cancelarNFe);
    case BotaoNFe::InutilizarFaixa:
        return bool(x.inutilizarFaixa);
    case BotaoNFe::ImprimirCancelamento:
        return bool(x.imprimirCancelamento);
    case BotaoNFe::CartaCorrecao:
        return bool(x.cartaCorrecao);
    }
    return false;
}
} // namespace

TFrmGerenciarNFE::TFrmGerenciarNFE(db::Connection& c, TAmbienteGerenciadorNFe a, QWidget* parent)
    : QWidget(parent), c_(c), a_(std::move(a)) {
    setObjectName(S("FrmGerenciarNFE"));
    setWindowTitle(S("Gerenciamento de Notas Fiscais"));
    a_.transmissao.estacao = a_.estacao;
    MontaJanela();
    FrmGerenciarNFE = this;
    nfe::DefineGerenciadorNFe(this);
}

TFrmGerenciarNFE::~TFrmGerenciarNFE() {
    if (FrmGerenciarNFE == this)
        FrmGerenciarNFE = nullptr;
    if (&nfe::GerenciadorNFe() == this)
        nfe::DefineGerenciadorNFe(nullptr);
}

void TFrmGerenciarNFE::MontaJanela() {
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    de = new QDateEdit(this);
    ate = new QDateEdit(this);
    for (QDateEdit* d : {de, ate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(S("dd/MM/yyyy"));
    }
    de->setObjectName(S("de"));
    ate->setObjectName(S("ate"));
    filtros->addWidget(new QLabel(S("Mostrar Notas do Periodo"), this));
    filtros->addWidget(new QLabel(S("De:"), this));
    filtros->addWidget(de);
    filtros->addWidget(new QLabel(S("Ate:"), this));
    filtros->addWidget(ate);
    pesquisapor = new QComboBox(this);
    pesquisapor->setObjectName(S("pesquisapor"));
    pesquisapor->addItems({S("Número"), S("Cliente")});
    BuscarNfe = new QLineEdit(this);
    BuscarNfe->setObjectName(S("BuscarNfe"));
    BtnBuscarNFE = new QPushButton(S("Buscar"), this);
    BtnBuscarNFE->setObjectName(S("BtnBuscarNFE"));
    filtros->addWidget(new QLabel(S("Pesquisar Por:"), this));
    filtros->addWidget(pesquisapor);
    filtros->addWidget(new QLabel(S("Valor Da Pesquisa:"), this));
    filtros->addWidget(BuscarNfe, 1);
    filtros->addWidget(BtnBuscarNFE);
    raiz->addLayout(filtros);

    grade = new QTableWidget(0, 8, this);
    grade->setObjectName(S("grade"));
    grade->setHorizontalHeaderLabels({S("Número"), S("Emissão"), S("Natureza"), S("Código"), S("Cliente"),
                                      S("Situação"), S("Total"), S("Ações")});
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->horizontalHeader()->setSectionsClickable(false);
    grade->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    grade->verticalHeader()->hide();
    grade->setItemDelegateForColumn(6, new TDelegadoMoeda(grade));
    grade->horizontalHeader()->setSectionResizeMode(7, QHeaderView::ResizeToContents);
    raiz->addWidget(grade, 1);
    // Scrolling or a taller window brings other rows into view.
    ui::connectGuarded(grade->verticalScrollBar(), &QScrollBar::valueChanged, this,
                       [this] { AcoesVisiveis(); });
    ui::connectGuarded(grade->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                       [this] { AcoesVisiveis(); });

    aguarde = new QLabel(S("Aguarde Transmitindo..."), this);
    aguarde->setObjectName(S("aguarde"));
    aguarde->setAlignment(Qt::AlignCenter);
    aguarde->hide();
    raiz->addWidget(aguarde);

    auto* barra = new QGridLayout;
    incluir = new QPushButton(S("Emitir"), this);
    incluir->setObjectName(S("incluir"));
    barra->addWidget(incluir, 0, 0);
    int i = 1;
    for (const Legenda& l : kBotoes) {
        auto* b = new QPushButton(S(l.texto), this);
        b->setObjectName(S(l.nome));
        botoes[size_t(l.botao)] = b;
        barra->addWidget(b, i / 6, i % 6);
        ++i;
        ui::connectGuarded(b, &QPushButton::clicked, this, [this, bt = l.botao] { Executa(bt); });
    }
    raiz->addLayout(barra);

    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] {
        if (a_.emitir)
            a_.emitir();
    });
    ui::connectGuarded(de, &QDateEdit::dateChanged, this, [this] { CarregaPeriodo(); });
    ui::connectGuarded(ate, &QDateEdit::dateChanged, this, [this] { CarregaPeriodo(); });
    ui::connectGuarded(pesquisapor, &QComboBox::currentIndexChanged, this, [this](int i) {
        BuscarNfe->clear();
        BuscarNfe->setValidator(
            i == 0 ? new QRegularExpressionValidator(QRegularExpression(S("\\d*")), BuscarNfe) : nullptr);
    });
    BuscarNfe->setValidator(new QRegularExpressionValidator(QRegularExpression(S("\\d*")), BuscarNfe));
    ui::connectGuarded(BuscarNfe, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int p = BuscarNfe->cursorPosition();
            BuscarNfe->setText(t.toUpper());
            BuscarNfe->setCursorPosition(p);
        }
    });
    ui::connectGuarded(BtnBuscarNFE, &QPushButton::clicked, this, [this] { BtnBuscarNFEClick(); });
    ui::connectGuarded(grade, &QTableWidget::currentCellChanged, this,
                       [this](int atual, int, int anterior, int) {
                           if (atual != anterior && !carregando_)
                               LinhaMudou();
                       });
    ui::connectGuarded(grade, &QTableWidget::cellDoubleClicked, this, [this] { EditarNota(); });
}

void TFrmGerenciarNFE::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrada_)
        return;
    mostrada_ = true;
    // Maximised in the main window's area (or on its own when it has no frame around it).
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    else
        setWindowState(windowState() | Qt::WindowMaximized);
    ui::guarded(this, [this] { FormShow(); });
}

void TFrmGerenciarNFE::FormShow() {
    if (a_.configuraComponente) {
        try {
            a_.configuraComponente();
        } catch (const Failure&) {
            Alerta(S("Não Foi Possivel Localizar o Certificado na Sua Maquina, Verifique se o Mesmo "
                     "Encontra-se Instalado Corretamente"),
                   S("ERRO!"));
        }
    }
    const QDate hoje = a_.hoje ? a_.hoje() : QDate::currentDate();
    {
        const QSignalBlocker b1(de), b2(ate);
        de->setDate(hoje.addDays(-15));
        ate->setDate(hoje);
    }
    CarregaPeriodo();
    grade->setFocus();
}

void TFrmGerenciarNFE::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != grade) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFrmGerenciarNFE::CarregaPeriodo() {
    Carrega(S("emissao between :dDe and :dAte"), {{S("dDe"), de->date()}, {S("dAte"), ate->date()}});
}

void TFrmGerenciarNFE::BtnBuscarNFEClick() {
    const QString valor = BuscarNfe->text().trimmed();
    if (valor.isEmpty()) {
        Carrega(S("false"), {});
        return;
    }
    if (pesquisapor->currentIndex() == 0)
        Carrega(S("numero = :nNum"), {{S("nNum"), valor.toLongLong()}});
    else
        Carrega(S("nome_cliente like :pNome"), {{S("pNome"), QString(S("%") + valor.toUpper() + S("%"))}});
}

QString SqlListaNFe(const QString& condicao, bool filtroLoja) {
    return S("select %1 from nota1 where %2%3 order by numero")
        .arg(S(kColunas), condicao, filtroLoja ? S(" and loja = :wLoja") : QString());
}

void TFrmGerenciarNFE::Carrega(const QString& condicao, const db::Params& p) {
    db::Params params = p;
    const QString sql = SqlListaNFe(condicao, a_.filtroLoja);
    if (a_.filtroLoja)
        params.append({S("wLoja"), a_.loja});
    const db::Result r = c_.exec(sql, params);
    carregando_ = true;
    // The columns sized to their contents are measured once, after the fill, not at each cell.
    QHeaderView* cab = grade->horizontalHeader();
    cab->setSectionResizeMode(7, QHeaderView::Interactive);
    grade->setUpdatesEnabled(false);
    grade->clearContents();
    grade->setRowCount(r.rows());
    QFont negrito = grade->font();
    negrito.setBold(true);
    for (int i = 0; i < r.rows(); ++i) {
        const nfe::TEstadoNotaNFe estado{r.text(i, S("status")), int(r.integer(i, S("cstat")).value_or(0)),
                                         r.text(i, S("cancela")), r.text(i, S("inutilizado"))};
        const nfe::TCoresNFe cores = nfe::CoresNFe(estado);
        const QDate emissao = r.date(i, S("emissao")).value_or(QDate());
        const QStringList textos{r.text(i, S("numero")),       emissao.toString(S("dd/MM/yyyy")),
                                 r.text(i, S("natureza")),     r.text(i, S("codigo_cliente")),
                                 r.text(i, S("nome_cliente")), estado.status,
                                 r.text(i, S("valor_nota")),   QString()};
        for (int col = 0; col < textos.size(); ++col) {
            auto* it = new QTableWidgetItem(textos[col]);
            it->setBackground(cores.fundo);
            it->setForeground(cores.texto);
            it->setFont(negrito);
            if (col == 0) {
                it->setData(PapelLoja, int(r.integer(i, S("loja")).value_or(1)));
                it->setData(PapelCstat, estado.cstat);
                it->setData(PapelCancela, estado.cancela);
                it->setData(PapelInutilizado, estado.inutilizado);
            }
            grade->setItem(i, col, it);
        }
    }
    AcoesVisiveis();
    cab->setSectionResizeMode(7, QHeaderView::ResizeToContents);
    grade->setUpdatesEnabled(true);
    if (r.rows() > 0)
        grade->setCurrentCell(0, 0);
    carregando_ = false;
    LinhaMudou();
}

// The "Ações" buttons of the rows in view only: a period of hundreds of notes would otherwise
// build four buttons per row before the list shows.
void TFrmGerenciarNFE::AcoesVisiveis() {
    const int n = grade->rowCount();
    if (n == 0)
        return;
    const int primeira = std::max(0, grade->rowAt(0));
    int ultima = grade->rowAt(grade->viewport()->height() - 1);
    if (ultima < 0)
        ultima = n - 1;
    for (int i = primeira; i <= ultima; ++i)
        if (!grade->cellWidget(i, 7))
            grade->setCellWidget(i, 7, BotoesAcoes(i));
}

QWidget* TFrmGerenciarNFE::BotoesAcoes(int linha) {
    auto* w = new QWidget(grade);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    struct B {
        const char* texto;
        const char* dica;
        nfe::AcaoNotaNFe acao;
    };
    const B bs[] = {{"Editar Nota", "", {}},
                    {"Duplicar Nota", "", x.duplicarNota},
                    {"Enviar Por Email", "", x.enviarPorEmail},
                    {"Duplicata", "Clique aqui para Gerar á Duplicata", x.gerarDuplicata}};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(S(bs[i].texto), w);
        b->setToolTip(S(bs[i].dica));
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
        if (i == 0) {
            ui::connectGuarded(b, &QPushButton::clicked, this, [this, linha] {
                grade->setCurrentCell(linha, 0);
                EditarNota();
            });
            continue;
        }
        b->setEnabled(bool(bs[i].acao));
        ui::connectGuarded(b, &QPushButton::clicked, this, [this, linha, acao = bs[i].acao] {
            grade->setCurrentCell(linha, 0);
            if (const auto n = NotaAtual()) {
                nfe::TContextoGerenciadorNFe x = Contexto();
                acao(x, *n);
            }
        });
    }
    return w;
}

std::optional<nfe::TNotaGerenciada> TFrmGerenciarNFE::NotaAtual() const {
    const int l = grade->currentRow();
    if (l < 0 || !grade->item(l, 0))
        return std::nullopt;
    return nfe::TNotaGerenciada{grade->item(l, 0)->text().toLongLong(),
                                grade->item(l, 0)->data(PapelLoja).toInt()};
}

QList<nfe::TNotaGerenciada> TFrmGerenciarNFE::Selecionadas() const {
    QList<nfe::TNotaGerenciada> l;
    for (int i = 0; i < grade->rowCount(); ++i)
        if (grade->item(i, 0) && grade->item(i, 0)->isSelected())
            l.append({grade->item(i, 0)->text().toLongLong(), grade->item(i, 0)->data(PapelLoja).toInt()});
    if (l.isEmpty())
        if (const auto n = NotaAtual())
            l.append(*n);
    return l;
}

nfe::TContextoGerenciadorNFe TFrmGerenciarNFE::Contexto() {
    nfe::TContextoGerenciadorNFe x;
    x.conexao = &c_;
    x.janela = this;
    x.estacao = a_.estacao;
    x.loja = a_.loja;
    x.usuario = a_.transmissao.usuario;
    x.atualizaLista = [this] { AtualizaLista(); };
    return x;
}

void TFrmGerenciarNFE::LinhaMudou() {
    const int l = grade->currentRow();
    nfe::TEstadoNotaNFe n;
    if (l >= 0 && grade->item(l, 0)) {
        QTableWidgetItem* k = grade->item(l, 0);
        n = {grade->item(l, 5)->text(), k->data(PapelCstat).toInt(), k->data(PapelCancela).toString(),
             k->data(PapelInutilizado).toString()};
    }
    bool pendente = false;
    const nfe::EstadoBotoesNFe e = nfe::BotoesNFe(n, &pendente);
    const bool haNota = l >= 0;
    for (int i = 0; i < nfe::kBotoesNFe; ++i) {
        const auto b = BotaoNFe(i);
        botoes[size_t(i)]->setEnabled(Instalado(b) &&
                                      (e[size_t(i)] && (haNota || b == BotaoNFe::InutilizarFaixa)));
    }
    if (haNota && pendente)
        AcoesPendentes();
}

void TFrmGerenciarNFE::AcoesPendentes() {
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    if (transmitirContingencia && !imprimindo) {
        transmitirContingencia = false;
        if (x.imprimirDanfe) {
            imprimindo = true;
            struct Fim {
                bool& f;
                ~Fim() { f = false; }
            } fim{imprimindo};
            nfe::TContextoGerenciadorNFe ctx = Contexto();
            x.imprimirDanfe(ctx, Selecionadas());
        }
    }
    if (transmitirNFe && !transmitindo)
        abandonarClick();
}

void TFrmGerenciarNFE::Executa(BotaoNFe b) {
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    nfe::TContextoGerenciadorNFe ctx = Contexto();
    const auto n = NotaAtual();
    const auto uma = [&](const nfe::AcaoNotaNFe& f) {
        if (f && n)
            f(ctx, *n);
    };
    const auto varias = [&](const nfe::AcaoNotasNFe& f) {
        if (f)
            f(ctx, Selecionadas());
    };
    switch (b) {
    case BotaoNFe::Transmitir:
        abandonarClick();
        return;
    case BotaoNFe::ConsultaSefaz:
        uma(x.consultaSefaz);
        return;
    case BotaoNFe::ImprimirDanfe: {
        imprimindo = true;
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{imprimindo};
        varias(x.imprimirDanfe);
        return;
    }
    case BotaoNFe::PreVisualizarDanfe:
        uma(x.preVisualizarDanfe);
        return;
    case BotaoNFe::SalvarPdf:
        varias(x.salvarPdf);
        return;
    case BotaoNFe::ExportarXml:
        varias(x.exportarXml);
        return;
    case BotaoNFe::CancelarNFe:
        uma(x.cancelarNFe);
        return;
    case BotaoNFe::InutilizarFaixa:
        if (x.inutilizarFaixa)
            x.inutilizarFaixa(ctx);
        return;
    case BotaoNFe::ImprimirCancelamento:
        uma(x.imprimirCancelamento);
        return;
    case BotaoNFe::CartaCorrecao:
        uma(x.cartaCorrecao);
        return;
    }
}

void TFrmGerenciarNFE::abandonarClick() {
    const auto n = NotaAtual();
    if (!n) {
        transmitirNFe = false;
        return;
    }
    transmitindo = true;
    aguarde->show();
    aguarde->repaint();
    struct Fim {
        TFrmGerenciarNFE* w;
        ~Fim() {
            w->transmitindo = false;
            w->transmitirNFe = false;
            w->aguarde->hide();
        }
    } fim{this};
    nfe::TTransmissaoNFe t;
    try {
        t = nfe::TransmiteNFe(c_, n->numero, n->loja, a_.transmissao);
    } catch (const Failure&) {
        AtualizaLista();
        throw;
    }
    AtualizaLista();
    switch (t.resultado) {
    case nfe::ResultadoTransmissaoNFe::JaTransmitida:
        Alerta(S("Está Nota já Havia Sido Transmitida, Dados Atualizados Com sucesso!"));
        return;
    case nfe::ResultadoTransmissaoNFe::Denegada:
        Alerta(S("Nota Fiscal Denegada, Está nota não poderá ser impressa nem Cancelada"), S("Denegada"));
        return;
    case nfe::ResultadoTransmissaoNFe::Autorizada:
        break;
    }
    const nfe::TAcoesGerenciadorNFe& x = nfe::AcoesGerenciadorNFe();
    if (x.emailAutomatico && a_.enviarAutomaticamente && a_.enviarAutomaticamente()) {
        try {
            nfe::TContextoGerenciadorNFe ctx = Contexto();
            x.emailAutomatico(ctx, *n);
        } catch (const Failure& f) {
            Erro(S("Ocorreu o Seguinte Erro na Transmissão da nota: ") + f.message());
            return;
        }
    }
    Alerta(S("Nota Fiscal Transmitida com Sucesso"), S("Sucesso"));
}

void TFrmGerenciarNFE::EditarNota() {
    if (const auto n = NotaAtual(); n && a_.abreNota)
        a_.abreNota(n->numero);
}

void TFrmGerenciarNFE::AtualizaLista() {
    const auto n = NotaAtual();
    CarregaPeriodo();
    if (n)
        LocalizaNota(n->numero);
}

void TFrmGerenciarNFE::LocalizaNota(qint64 numero) {
    for (int i = 0; i < grade->rowCount(); ++i) {
        if (grade->item(i, 0) && grade->item(i, 0)->text().toLongLong() == numero) {
            if (grade->currentRow() == i) {
                LinhaMudou();
            } else {
                grade->setCurrentCell(i, 0);
            }
            return;
        }
    }
}

void TFrmGerenciarNFE::DefineTransmitir(bool contingencia) {
    (contingencia ? transmitirContingencia : transmitirNFe) = true;
}

void TFrmGerenciarNFE::Mostra() {
    show();
    raise();
    activateWindow();
    // The grid takes the located note as its focused row once the window is back: the pending
    // action of the flag the editor just set runs then.
    if (transmitirNFe || transmitirContingencia)
        LinhaMudou();
}
