/*
 * Shows stored boletos in a grid and acts on them: the pending ones go to the bank as one
 * remittance, while a single row can be deleted, printed or mailed as a PDF. The first show
 * resolves the bank folder and then loads the grid; changing the view, deleting a row or closing
 * the boleto list loads it again. Both the remittance and the row actions end in GeraBoletos,
 * which takes its boletos from listados(): the grid's rows, or the single one held in filtro_
 * while a row button is being served. Remittance and PDF files depend on pastaBancos_, which
 * FormShow sets, so the window has to be shown before either is produced.
 */
#include "payables/uFrmGerarBoletos.h"

#include "platform/boleto/Impressao.h"
#include "platform/boleto/PastasEstacao.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ResultModel.h"
#include "platform/users/UserControl.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::payables;

// Not assigned in the constructor; the destructor clears it when it still points to the window
// being destroyed.
TFrmGerarBoletos* FrmGerarBoletos = nullptr;

namespace {

// The literals hold accented text such as "Nº Agência", so they are decoded explicitly as UTF-8.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Tells whose data a column holds, which decides its background; Nenhum keeps the view's own.
enum class Estilo { Nenhum, Sacado, Cedente };

// One grid column: the result field it reads, its heading and its colour group. The same field may
// appear twice, as lancamento does for the button column and the number column.
struct ColunaBoleto {
    const char* campo;
    const char* titulo;
    Estilo estilo = Estilo::Nenhum;
};

// The list's columns in the screen's order; the first holds the row's buttons.
const ColunaBoleto kColunas[] = {
    {"lancamento", " "},
    {"lancamento", "Nº Lançamento"},
    {"numero_venda", "Nº Venda"},
    {"parcela_ini", "Parc. Inicio"},
    {"parcela_fim", "Parc. Fim"},
    {"sacado_nome", "Sacado Nome", Estilo::Sacado},
    {"sacado_endereco", "Sacado Endereço", Estilo::Sacado},
    {"sacado_numero", "Sacado Nº", Estilo::Sacado},
    {"sacado_bairro", "Sacado Bairro", Estilo::Sacado},
    {"sacado_nome_cidade", "Sacado Cidade", Estilo::Sacado},
    {"sacado_nome_estado", "Sacado UF", Estilo::Sacado},
    {"sacado_cep", "Sacado CEP", Estilo::Sacado},
    {"sacado_complemento", "Sacado Completo", Estilo::Sacado},
    {"sacado_email", "Sacado Email", Estilo::Sacado},
    {"sacado_telefone", "Sacado Telefone", Estilo::Sacado},
    {"sacado_cnpjcpf", "Sacado CPF/CNPJ", Estilo::Sacado},
    {"cedente_nome", "Cedente Nome", Estilo::Cedente},
    {"cedente_numero_agencia", "Nº Agência", Estilo::Cedente},
    {"cedente_digito_agencia", "Digito Agência", Estilo::Cedente},
    {"cedente_numero_conta", "Nº Conta", Estilo::Cedente},
    {"cedente_digito_conta", "Digito Conta", Estilo::Cedente},
    {"cedente_codigo_convenio", "Cod. Convênio", Estilo::Cedente},
    {"cedente_codigo", "Cod. Cedente", Estilo::Cedente},
    {"cedente_nome_cidade", "Cidade", Estilo::Cedente},
    {"cedente_nome_estado", "UF", Estilo::Cedente},
    {"cedente_cpf_cnpj", "CPF/CNPJ", Estilo::Cedente},
    {"cedente_bairro", "Bairro", Estilo::Cedente},
    {"cedente_cep", "CEP", Estilo::Cedente},
    {"cedente_complemento", "Complemento", Estilo::Cedente},
    {"cedente_logradouro", "Logradouro", Estilo::Cedente},
    {"cedente_telefone", "Telefone", Estilo::Cedente},
    {"dias_protesto", "Dias Protestar"},
    {"dias_multa", "Dias Multa"},
    {"dias_desconto", "Dias Desconto"},
    {"dias_abatimento", "Dias Abatimento"},
    {"valor_porc_juros_multa", "Multa"},
    {"valor_porc_desconto", "Desconto"},
    {"valor_porc_abatimento", "Abatimento"},
    {"valor_juros_mora", "Mora"},
    {"especie", "Espécie"},
    {"moeda", "Moeda"},
    {"aceite", "Aceite"},
    {"carteira", "Carteira"},
    {"instrucao1", "Instruções "},
    {"instrucao2", "Instruções"},
    {"instrucao3", "Instruções"},
    {"mensagem", "Mensagem"},
    {"tipo_dias_protesto", "Protestar Dias"},
    {"codigo_conta", "Informações Bancárias"},
    {"mensagem_local_pagamento", "Mensagem para Local de Pagamento"},
    {"layout", "Layout"},
};

const QColor kCorSacado(0xE6, 0xF0, 0xFF);
const QColor kCorCedente(0xFF, 0xF4, 0xE0);

// The payer's and the beneficiary's colours, the postal codes as "99999-999", the protest days'
// kind in words and the rates with two decimals.
class TDelegadoBoletos : public QStyledItemDelegate {
public:
    // The model is borrowed, not owned; delegate and model are both children of the grid, so they
    // go away with it.
    TDelegadoBoletos(ui::ResultModel* m, QObject* parent) : QStyledItemDelegate(parent), m_(m) {}

protected:
    // The base class fills the option first, because the code below overrides parts of that
    // result. Only what is painted changes; the model keeps the raw values that the row actions
    // read.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        // Column 0 is bound to lancamento too, so its text is blanked to keep the number from
        // showing behind the row's buttons.
        if (i.column() == 0) {
            o->text.clear();
            return;
        }
        // Indexing by column works because monta() creates the model's columns from kColunas in
        // the same order; a column added elsewhere or moved would break the match.
        const ColunaBoleto& k = kColunas[i.column()];
        const QString campo = S(k.campo);
        if (k.estilo != Estilo::Nenhum)
            o->backgroundBrush = k.estilo == Estilo::Sacado ? kCorSacado : kCorCedente;
        const int f = m_->fieldOfColumn(i.column());
        if (f < 0)
            return;
        // Only an eight-character code gets the hyphen: "01310100" becomes "01310-100", while
        // "1310100" is shown as stored.
        if (campo.endsWith(u"_cep")) {
            const QString d = m_->text(i.row(), f).trimmed();
            o->text = d.size() == 8 ? d.left(5) + u'-' + d.mid(5) : d;
        } else if (campo == u"tipo_dias_protesto") {
            const QString t = m_->text(i.row(), f).trimmed();
            // An unknown code is shown as it is rather than hidden.
            o->text = t == u"U" ? S("Úteis") : t == u"C" ? S("Corridos") : t;
        } else if (campo.startsWith(u"valor_"))
            if (const auto d = m_->decimal(i.row(), f))
                o->text = formatDecimal(*d, 2, Rounding::HalfEven);
    }

private:
    ui::ResultModel* m_;
};

} // namespace

// Runs no query: the grid stays empty until the first show calls FormShow.
TFrmGerarBoletos::TFrmGerarBoletos(QWidget* parent, db::Connection* conexao, TAmbienteGerarBoletos ambiente)
    : TJanelaCatalogo(S("Gerar Boletos"), parent, conexao), ambiente_(std::move(ambiente)) {
    setObjectName(S("FrmGerarBoletos"));
    setWindowState(Qt::WindowMaximized);
    monta();
    instalaTeclas();
}

TFrmGerarBoletos::~TFrmGerarBoletos() {
    ui::markClosing(this);
    if (FrmGerarBoletos == this)
        FrmGerarBoletos = nullptr;
}

void TFrmGerarBoletos::monta() {
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* exibir = new QGroupBox(this);
    auto* ve = new QHBoxLayout(exibir);
    naoGerados = new QRadioButton(S("Exibir boletos que não foram gerados"), exibir);
    gerados = new QRadioButton(S("Exibir boletos que já foram gerados"), exibir);
    todos = new QRadioButton(S("Todos"), exibir);
    naoGerados->setObjectName(S("naoGerados"));
    gerados->setObjectName(S("gerados"));
    todos->setObjectName(S("todos"));
    // Checked before the toggled handlers are connected further down, so building the window does
    // not trigger a load.
    naoGerados->setChecked(true);
    auto* grupo = new QButtonGroup(exibir);
    for (QRadioButton* r : {naoGerados, gerados, todos}) {
        grupo->addButton(r);
        ve->addWidget(r);
    }
    topo->addWidget(exibir);
    topo->addStretch();
    topo->addWidget(new QLabel(S("Total de Boletos que não foram gerados"), this));
    labelqtd = new QLabel(S("0"), this);
    labelqtd->setObjectName(S("labelqtd"));
    topo->addWidget(labelqtd);
    v->addLayout(topo);

    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(S("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Boletos = new ui::ResultModel(cxGrid1);
    QList<ui::ResultModel::Column> colunas;
    // Keeps the model's columns one to one with kColunas, which the delegate relies on.
    for (const ColunaBoleto& k : kColunas)
        colunas.push_back({S(k.campo), S(k.titulo)});
    Boletos->setColumns(colunas);
    cxGrid1->setModel(Boletos);
    // The view does not take ownership of a delegate, so the grid is passed as its parent to have
    // it freed.
    cxGrid1->setItemDelegate(new TDelegadoBoletos(Boletos, cxGrid1));
    v->addWidget(cxGrid1, 1);

    processo = new QProgressBar(this);
    processo->setObjectName(S("processo"));
    processo->setValue(0);
    v->addWidget(processo);

    // Supplies the Confirmar and Cancelar buttons, so it has to come before Confirmar is connected
    // below.
    auto* botoes = botoesConfirmaCancela(Confirmar, Cancelar);
    Incluir_boletos = new QPushButton(S("&Incluir Boletos"), this);
    Incluir_boletos->setObjectName(S("Incluir_boletos"));
    botoes->insertWidget(0, Incluir_boletos);
    v->addLayout(botoes);

    // Changing the choice toggles two buttons, one off and one on. Reacting only to the one
    // switched on gives a single load, made when visao() already sees the new choice.
    for (QRadioButton* r : {naoGerados, gerados, todos})
        ui::connectGuarded(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                CarregaBoletos();
        });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    ui::connectGuarded(Incluir_boletos, &QPushButton::clicked, this, [this] { Incluir_boletosClick(); });
}

// Show events come again, for instance when a hidden window is shown once more, so mostrada_
// limits the setup to the first. The flag is set before FormShow runs, so a setup that fails is
// not repeated by a later show.
void TFrmGerarBoletos::showEvent(QShowEvent* e) {
    TJanelaCatalogo::showEvent(e);
    if (mostrada_)
        return;
    mostrada_ = true;
    ui::guarded([this] { FormShow(); });
}

// A station without a settings row passes an empty path, leaving the program folder as the other
// input for finding the folders.
void TFrmGerarBoletos::FormShow() {
    const auto p = conexao().exec(S("SELECT *FROM PARAMETROS_BOLETO WHERE ESTACAO = :wE"),
                                  {{S("wE"), ambiente_.estacao}});
    const QString logos = boleto::PreparaPastasBoleto(conexao(), ambiente_.estacao,
                                                      p.rows() ? p.text(0, S("path_bancos")) : QString(),
                                                      ambiente_.pastaPrograma);
    // The call returns the logo folder and its parent is kept: a result of X/Logos gives X, the
    // base for remittance and PDF files.
    pastaBancos_ = QFileInfo(logos).path();
    CarregaBoletos();
}

TVisaoBoletos TFrmGerarBoletos::visao() const {
    return naoGerados->isChecked() ? TVisaoBoletos::NaoGerados
           : gerados->isChecked()  ? TVisaoBoletos::Gerados
                                   : TVisaoBoletos::Todos;
}

// Replaces the result and rebuilds the button cells. The buttons remember a row number, not a
// lancamento, so they must be rebuilt whenever the rows change; after deleting row 2, the former
// row 3 answers to 2.
void TFrmGerarBoletos::CarregaBoletos() {
    Boletos->setResult(payables::CarregaBoletos(conexao(), visao()));
    for (int i = 0; i < Boletos->rowCount(); ++i) {
        auto* w = new QWidget(cxGrid1);
        w->setObjectName(S("botoes"));
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        // Counts 0, 1, 2 along the list below, and the click handler tells the actions apart by
        // that number; reordering the names means changing the handler as well.
        int botao = 0;
        for (const auto& [nome, texto] :
             {std::pair{"excluir", "Excluir"}, {"imprimir", "Imprimir"}, {"email", "Email"}}) {
            auto* b = new QToolButton(w);
            b->setObjectName(S(nome));
            b->setText(S(texto));
            b->setToolTip(S(texto));
            h->addWidget(b);
            ui::connectGuarded(b, &QToolButton::clicked, this, [this, i, botao] {
                cxGridDBTableView1Column2PropertiesButtonClick(i, botao);
            });
            ++botao;
        }
        cxGrid1->setIndexWidget(Boletos->index(i, 0), w);
    }
    cxGrid1->resizeColumnToContents(0);
    // The count and the state of Confirmar describe pending boletos, so the other views leave them
    // alone: with 12 pending, switching to the sent ones still shows 12.
    if (visao() == TVisaoBoletos::NaoGerados) {
        labelqtd->setText(QString::number(Boletos->rowCount()));
        Confirmar->setEnabled(Boletos->rowCount() > 0);
    }
}

// Gives null for a row outside the grid, since an invalid index has no widget.
QWidget* TFrmGerarBoletos::BotoesLinha(int linha) const {
    return cxGrid1->indexWidget(Boletos->index(linha, 0));
}

// A value in filtro_ wins over the grid; otherwise the rows are returned in grid order, with 0 for
// a null lancamento.
std::vector<qint64> TFrmGerarBoletos::listados() const {
    if (filtro_)
        return {*filtro_};
    std::vector<qint64> r;
    const int f = Boletos->fieldIndex(S("lancamento"));
    for (int i = 0; i < Boletos->rowCount(); ++i)
        r.push_back(Boletos->integer(i, f).value_or(0));
    return r;
}

void TFrmGerarBoletos::ConfirmarClick() {
    // listados() reads whatever the grid holds, so the pending view must be loaded before the
    // remittance is built. Checking the button does that through its toggled handler, and
    // answering no below leaves the pending view on.
    if (!naoGerados->isChecked())
        naoGerados->setChecked(true);
    if (!Pergunta(S("Deseja gerar a remessa ?")))
        return;
    GeraBoletos(true, false, false);
}

void TFrmGerarBoletos::Incluir_boletosClick() {
    if (!ambiente_.abreListaBoletos)
        throw Failure(S("A lista de boletos não está disponível nesta instalação."));
    // The boleto list can outlive this window, so its closing callback holds a guarded pointer and
    // does nothing once the window is gone.
    QPointer<TFrmGerarBoletos> eu(this);
    ambiente_.abreListaBoletos(this, [eu] {
        if (eu)
            ui::guarded([&] { eu->CarregaBoletos(); });
    });
}

// Deletion has its own path and leaves before filtro_ is touched; printing and mailing share
// GeraBoletos.
void TFrmGerarBoletos::cxGridDBTableView1Column2PropertiesButtonClick(int linha, int botao) {
    if (botao == 0) {
        excluiLinha(linha);
        return;
    }
    filtro_ = Boletos->integer(linha, Boletos->fieldIndex(S("lancamento")));
    // Clears the filter on return and on an exception alike. If it stayed set, the next remittance
    // would contain that one boleto instead of the whole list.
    struct Libera {
        std::optional<qint64>& f;
        ~Libera() { f.reset(); }
    } libera{filtro_};
    GeraBoletos(false, botao == 1, botao == 2);
}

void TFrmGerarBoletos::excluiLinha(int linha) {
    const qint64 lancamento = Boletos->integer(linha, Boletos->fieldIndex(S("lancamento"))).value_or(0);
    const qint64 venda = Boletos->integer(linha, Boletos->fieldIndex(S("numero_venda"))).value_or(0);
    // Both answers come before the transaction, so that no lock waits on the user.
    if (!Pergunta(S("Deseja excluir o boleto selecionado ?")))
        return;
    // A boleto with no sale number, or with 0, skips this question. Answering no cancels the whole
    // deletion, not just the sale's part in it.
    if (venda > 0 &&
        !Pergunta(S("Deseja retirar a venda de Nº ") + QString::number(venda) + S(", da remessa ?")))
        return;
    try {
        ExcluiBoletoRemessa(conexao(), lancamento, HistoricoExclusao(ambiente_.usuario, Clock::now()));
    } catch (const std::exception& e) {
        throw Failure(S("Ocorreu um erro inesperado: ") + ui::failureText(e));
    }
    // Outside the try block, so a failed reload is not reported as a failed deletion.
    CarregaBoletos();
}

// Remessa takes precedence: it handles the boletos as one remittance and returns before the other
// two flags are looked at. Without it, the boletos are grouped by account and each group with
// titles is printed or mailed.
void TFrmGerarBoletos::GeraBoletos(bool Remessa, bool Impressao, bool EnviarEmail) {
    // Puts the bar back to 0 on every way out, including a cancelled e-mail or an exception.
    struct Zera {
        QProgressBar* p;
        ~Zera() { p->setValue(0); }
    } zera{processo};
    const std::vector<qint64> boletos = listados();
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 shows a busy
    // animation instead of progress.
    processo->setMaximum(std::max(1, int(Boletos->rowCount())));
    processo->setValue(0);
    // Capped because QProgressBar ignores values beyond its maximum: with a maximum of 10, an
    // eleventh step stays at 10.
    auto avanca = [this] { processo->setValue(std::min(processo->maximum(), processo->value() + 1)); };
    try {
        if (Remessa) {
            GeraRemessaBoletos(conexao(), boletos, pastaBancos_, Clock::now(), avanca);
            Aviso(S("Remessa gera com sucesso !"));
            close();
            return;
        }
        for (const TContaBoletos& conta :
             MontaContasBoletos(conexao(), boletos, std::nullopt, Clock::now(), avanca)) {
            if (conta.componente.ListadeBoletos.empty())
                continue;
            if (Impressao && ambiente_.imprime)
                ambiente_.imprime(conta.componente);
            // Cancelling the recipient ends the loop, so the remaining accounts are not offered;
            // messages already handed over for earlier accounts are not withdrawn.
            if (EnviarEmail && !enviaEmail(conta))
                return;
        }
    } catch (const std::exception& e) {
        throw Failure(S("Ocorreu um erro inesperado: ") + ui::failureText(e));
    }
}

// Needs at least one entry in conta.boletos: the first supplies the customer's address and the
// PDF's name, though the PDF is made from the account's whole component.
bool TFrmGerarBoletos::enviaEmail(const TContaBoletos& conta) {
    if (!ambiente_.enviaEmail)
        throw Failure(S("O envio de e-mail não está disponível nesta instalação."));
    const qint64 lancamento = conta.boletos.front();
    const auto para = ui::askText(
        {S("Enviar Email"), S("Email de destino"), EmailClienteBoleto(conexao(), lancamento)}, this);
    if (!para)
        return false;
    // Serves as subject and as message text: a trade name of "Loja Azul" gives "Boleto - Loja
    // Azul".
    const QString proposto = S("Boleto - ") + NomeFantasiaEmpresa(conexao(), ambiente_.estacao);
    // Cancelling here or at the message falls back to the proposed text and the sending goes on;
    // only cancelling the recipient stops it.
    const QString assunto =
        ui::askText({S("Enviar Email"), S("Assunto do Email"), proposto}, this).value_or(proposto);
    const QString mensagem =
        ui::askText({S("Enviar Email"), S("Mensagem do Email"), proposto}, this).value_or(proposto);
    const QString pasta = PastaContaBoletos(pastaBancos_, S("Pdf"), conta, false, Clock::today());
    // The PDF is written into this folder next, so missing levels of the path are created first.
    QDir().mkpath(pasta);
    // For lancamento 1234 the file is Boleto_1234.pdf, so mailing it again into the same folder
    // reuses the name.
    const QString pdf = QDir(pasta).filePath(S("Boleto_") + QString::number(lancamento) + S(".pdf"));
    boleto::GeraPDFBoletos(conta.componente, pdf);
    ambiente_.enviaEmail(*para, assunto, mensagem, pdf);
    return true;
}

// The callbacks keep a reference to the main window, which must therefore outlive the returned
// value. The user's name is copied once and stays empty when nobody is logged in. abreListaBoletos
// is left empty, and Incluir_boletosClick raises a failure until the caller sets it.
TAmbienteGerarBoletos AmbienteGerarBoletos(TFrmMenu& m) {
    TAmbienteGerarBoletos a;
    a.estacao = NumeroEstacao(m.nParametrosEstacao);
    if (const auto& u = m.UserControl().UsuarioAtual())
        a.usuario = u->nome;
    a.pastaPrograma = m.PastaExecutavel();
    a.imprime = [&m](const boleto::Componente& c) { boleto::ImprimeBoletos(c, &m); };
    a.enviaEmail = [&m](const QString& para, const QString& assunto, const QString& mensagem,
                        const QString& anexo) {
        m.EnviaEmail(para, assunto, false, 0, QStringList{anexo}, mensagem);
    };
    return a;
}
