/*
 * Builds the window that edits the service rows of one sale and routes each cell edit to the sales
 * functions that write it. Hooks given to the grid's model decide which cells open and what they
 * show, and pass a new value to Grava, which picks the write by field name and then has the rows
 * read again. The salesperson entered at the top opens the delivery columns and goes into the
 * author record sent with those changes. Closing the window runs a check that can keep it open.
 */
#include "sales/UFrmManutencaoVendas4.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "pos/DelegadoPesquisaVenda.h"
#include "sales/ModeloLinhasVenda.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using tulvar::sales::TModeloLinhasVenda;

namespace {

const QString kTecleF6 = QStringLiteral("Tecle [F6] Para Pesquisar");
const QString kNaoEncontrado = QString::fromUtf8("Código Não Encontrado !");

// The situation cell: a fixed list of the situations' names, keeping their codes.
class TDelegadoSituacao : public QStyledItemDelegate {
public:
    TDelegadoSituacao(QStringList nomes, QObject* pai) : QStyledItemDelegate(pai), nomes_(std::move(nomes)) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* c = new QComboBox(pai);
        c->addItems(nomes_);
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        auto* c = static_cast<QComboBox*>(editor);
        // indexOf gives -1 for a text that is not among the names, and max raises it to 0, so the
        // box then starts on the first entry.
        c->setCurrentIndex(int(std::max<qsizetype>(0, nomes_.indexOf(i.data().toString()))));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        auto* c = static_cast<QComboBox*>(editor);
        // The cell shows a name but the model is given a code, which is the list position plus 1:
        // the third entry writes 3. Leaving the name as it was writes nothing, so no situation
        // change is run for it.
        if (c->currentText() != i.data().toString())
            m->setData(i, c->currentIndex() + 1);
    }

private:
    QStringList nomes_;
};

QString Dinheiro(const std::optional<Decimal>& d) {
    // A missing amount is shown as zero. Halves round to the even digit: 2.345 becomes 2.34 and
    // 2.355 becomes 2.36.
    return formatDecimal(d.value_or(Decimal()), 2, Rounding::HalfEven);
}

} // namespace

TFrmManutencaoVendas4::TFrmManutencaoVendas4(db::Connection& conexao, const Venda& venda, int estacao,
                                             QWidget* parent)
    : TJanelaLinhasVenda(conexao, venda.numero, QStringLiteral("vendas6"), parent), venda_(venda),
      estacao_(estacao) {
    setObjectName(QStringLiteral("FrmManutencaoVendas4"));
    setWindowTitle(QString::fromUtf8("Manutenção Vendas - Serviços"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    codigo = new QLineEdit(this);
    codigo->setObjectName(QStringLiteral("codigo"));
    codigo->setMaximumWidth(90);
    QAction* lupa = codigo->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
    lupa->setToolTip(kTecleF6);
    ui::connectGuarded(lupa, &QAction::triggered, this, [this] { PesquisaVendedor(); });
    vendedor = new QLineEdit(this);
    vendedor->setObjectName(QStringLiteral("vendedor"));
    vendedor->setReadOnly(true);
    topo->addWidget(new QLabel(QStringLiteral("Vendedor"), this));
    topo->addWidget(codigo);
    topo->addWidget(vendedor, 1);
    v->addLayout(topo);

    // These names stand in for codes without a row in situacao_servico. The query replaces them by
    // code, code 2 going to index 1, and skips codes outside 1 to 3. The list therefore keeps
    // three entries, and position plus 1 stays the code, which TDelegadoSituacao relies on.
    for (const char* s : {"LABORATORIO", "GAVETA", "ENTREGUE"})
        situacoes_ << QString::fromLatin1(s);
    const db::Result sit =
        conexao_.exec(QStringLiteral("select codigo, situacao from situacao_servico order by codigo"));
    for (int i = 0; i < sit.rows(); ++i) {
        const int cod = int(sit.integerOr(i, QStringLiteral("codigo"), 0));
        if (cod >= 1 && cod <= situacoes_.size())
            situacoes_[cod - 1] = sit.text(i, QStringLiteral("situacao"));
    }

    const QList<ui::ResultModel::Column> colunas(
        {{QStringLiteral("codigo_servico"), QString::fromUtf8("Código")},
         {QStringLiteral("servico"), QString::fromUtf8("Serviço")},
         {QStringLiteral("valor"), QStringLiteral("Valor")},
         {QStringLiteral("qtd"), QStringLiteral("QTD Solicitada")},
         {QStringLiteral("qtd_entregue"), QStringLiteral("QTD Nova")},
         {QStringLiteral("valor_total"), QStringLiteral("Valor Total")},
         {QStringLiteral("situacao"), QString::fromUtf8("Situação")},
         {QStringLiteral("entregue"), QStringLiteral("entregue")}});
    // The hooks look up Vendas6 when they are called, not when they are built. The member is still
    // null here and is set from linhas_ right after MontaGrade.
    auto texto = [this](int linha, const char* campo) {
        return Vendas6->text(linha, Vendas6->fieldIndex(QLatin1String(campo))).trimmed();
    };
    TModeloLinhasVenda::Passos passos;
    // The two delivery columns follow their own rules and do not look at whether the sale is
    // booked; both rules are told whether a salesperson was chosen. The other fields listed open
    // only while lancado is "N". The unit value is in neither group, so its cell stays closed.
    passos.editavel = [this, texto](int linha, const QString& campo) {
        const bool aberta = venda_.lancado == QLatin1String("N");
        const int situacao = texto(linha, "situacao").toInt();
        if (campo == u"qtd_entregue")
            return sales::PodeEditarQtdNova(codigoVendedor_.has_value(), situacao);
        if (campo == u"situacao")
            return sales::PodeEditarSituacao(codigoVendedor_.has_value(), situacao,
                                             texto(linha, "entregue") == QLatin1String("S"));
        return aberta && (campo == u"codigo_servico" || campo == u"servico" || campo == u"valor_total" ||
                          campo == u"qtd");
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        Grava(linha, campo, valor);
    };
    passos.pintura = [texto](int linha) -> std::optional<TModeloLinhasVenda::Pintura> {
        if (texto(linha, "entregue") == QLatin1String("S"))
            return TModeloLinhasVenda::Pintura{QColor(192, 220, 192), QColor(Qt::black), true};
        return std::nullopt;
    };
    // Display and edit roles get the same text, so an editor opens on what the cell shows;
    // TDelegadoSituacao needs this to find the name in its list. A code without a name, such as 0,
    // asks for index -1, and value() answers with an empty string.
    passos.apresenta = [this, texto](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole && papel != Qt::EditRole)
            return std::nullopt;
        if (campo == u"situacao") {
            const int s = texto(linha, "situacao").toInt();
            return QVariant(situacoes_.value(s - 1));
        }
        if (campo == u"valor" || campo == u"valor_total")
            return QVariant(Dinheiro(Vendas6->decimal(linha, Vendas6->fieldIndex(campo))));
        return std::nullopt;
    };
    GridVendas6 = MontaGrade("GridVendas6", "Vendas6", colunas, std::move(passos));
    Vendas6 = linhas_;
    GridVendas6->setItemDelegate(new sales::TDelegadoLinhasVenda(GridVendas6));
    // The numbers here are positions in colunas: 0 is the service code, 1 the description, 6 the
    // situation and 7 the delivered flag. A column added or moved there means changing them here
    // and in EscondeSituacao.
    GridVendas6->setItemDelegateForColumn(
        0, new pos::TDelegadoPesquisaVenda([this] { PesquisaServico(); }, this, GridVendas6));
    GridVendas6->setItemDelegateForColumn(6, new TDelegadoSituacao(situacoes_, GridVendas6));
    GridVendas6->setColumnHidden(7, true);
    GridVendas6->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    codigo->installEventFilter(this);
    v->addWidget(GridVendas6, 1);

    auto* botoes = new QHBoxLayout;
    incluir = new QPushButton(QStringLiteral(" &Incluir - [F2] "), this);
    incluir->setObjectName(QStringLiteral("incluir"));
    excluir = new QPushButton(QStringLiteral("&Excluir - [F3] "), this);
    excluir->setObjectName(QStringLiteral("excluir"));
    botaoIncluir_ = incluir;
    botaoExcluir_ = excluir;
    for (QPushButton* b : {incluir, excluir}) {
        // Push buttons in a QDialog answer Enter by default. This is turned off because Enter
        // moves between the fields in this window.
        b->setAutoDefault(false);
        b->setEnabled(venda_.lancado == QLatin1String("N"));
        botoes->addWidget(b);
    }
    botoes->addStretch();
    v->addLayout(botoes);
    StatusBar0 = new QLabel(this);
    StatusBar0->setObjectName(QStringLiteral("StatusBar0"));
    v->addWidget(StatusBar0);
    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    // The code is looked up when editing ends, by Enter or by leaving the field, and not at each
    // key, whatever the method's name suggests.
    ui::connectGuarded(codigo, &QLineEdit::editingFinished, this, [this] { codigoChange(); });
    resize(900, 420);
    // The first read comes last, when the model, the delegates and the buttons are in place.
    Releia();
}

void TFrmManutencaoVendas4::EscondeSituacao() {
    GridVendas6->setColumnHidden(4, true);
    GridVendas6->setColumnHidden(6, true);
}

QString TFrmManutencaoVendas4::NomeVendedor() const {
    return vendedor->text();
}

// Built anew for each change, so that it carries the salesperson chosen at that moment; the code
// stays empty when there is none.
sales::TAutorServico TFrmManutencaoVendas4::Autor() const {
    sales::TAutorServico a;
    a.codigoVendedor = codigoVendedor_;
    a.nomeVendedor = vendedor->text();
    a.estacao = estacao_;
    a.numeroVenda = venda_.numero;
    a.codigoCliente = venda_.codigo_cliente;
    a.nomeCliente = venda_.nome_cliente;
    return a;
}

void TFrmManutencaoVendas4::incluirClick() {
    const auto pk = sales::IncluiLinhaServico(conexao_, venda_.numero);
    // No key back means no row was added, which is handled as a sale booked since the window was
    // opened.
    if (!pk) {
        VendaJaLancada();
        return;
    }
    // The rows are read again with the new key before edit() is called, because edit() opens
    // whatever cell is current and the new row is not in the grid until then.
    Releia(pk, QStringLiteral("codigo_servico"));
    GridVendas6->setFocus();
    GridVendas6->edit(GridVendas6->currentIndex());
}

void TFrmManutencaoVendas4::excluirClick() {
    ExcluiLinhaFocada([this](qint64 pk) { return sales::ExcluiLinhaServico(conexao_, pk); });
}

void TFrmManutencaoVendas4::CodigoServicoDigitado(int linha, const QString& texto) {
    CodigoNaoEncontrado = false;
    const auto pk = ChaveLinha(linha);
    if (!pk)
        return;
    std::optional<sales::TServicoCadastro> s;
    // An emptied code is not a failed search: s stays empty, the flag stays false and the row is
    // written without a service.
    if (!texto.trimmed().isEmpty()) {
        s = sales::LeServico(conexao_, texto);
        if (!s)
            CodigoNaoEncontrado = true;
    }
    // The write comes before the warning about an unknown code, and it happens for an unknown code
    // too, with the typed text and no service. If the write is refused, only the booked sale is
    // reported.
    if (!sales::GravaServicoLinha(conexao_, *pk, texto, s)) {
        VendaJaLancada();
        return;
    }
    if (CodigoNaoEncontrado) {
        Alerta(kNaoEncontrado);
        StatusBar0->setText(kTecleF6);
        ReleiaDepois(pk, QStringLiteral("codigo_servico"), true);
        return;
    }
    ReleiaDepois(pk, QStringLiteral("valor"));
}

// The model calls this with the field's name and the new value. Code, situation and description
// are handled first and return; whatever gets past them is read as a number, so a new text field
// needs its own branch above that point.
void TFrmManutencaoVendas4::Grava(int linha, const QString& campo, const QVariant& valor) {
    const auto pk = ChaveLinha(linha);
    if (!pk)
        return;
    if (campo == u"codigo_servico") {
        CodigoServicoDigitado(linha, valor.toString());
        return;
    }
    if (campo == u"situacao") {
        // The value is the situation's code as TDelegadoSituacao wrote it, from 1 up. After a
        // refusal the rows are read again, so the cell goes back to the stored situation. An
        // accepted change may instead ask for the new quantity, and the focus then goes to that
        // cell.
        const sales::TMudancaSituacao m = sales::MudaSituacaoServico(conexao_, *pk, valor.toInt(), Autor());
        if (m.recusa) {
            Alerta(*m.recusa);
        } else if (m.focaQtdNova) {
            ReleiaDepois(pk, QStringLiteral("qtd_entregue"), true);
            return;
        }
        ReleiaDepois();
        return;
    }
    if (campo == u"servico") {
        if (!sales::GravaCampoServico(conexao_, *pk, campo, valor.toString().toUpper()))
            VendaJaLancada();
        else
            ReleiaDepois();
        return;
    }
    // The quantities and the total: a number in the program's format, empty counting 0.
    const QString t = valor.toString().trimmed();
    // Empty text becomes a zero here, so an empty d can only mean text that is not a number.
    const std::optional<Decimal> d = t.isEmpty() ? std::optional<Decimal>(Decimal()) : parseScreenDecimal(t);
    if (!d) {
        Alerta(QString::fromUtf8("Valor Inválido !"));
        return;
    }
    if (campo == u"qtd_entregue") {
        // An emptied new quantity is passed on as no value, not as 0. For the requested quantity
        // and the total, empty text is written as 0.
        sales::MudaQtdNovaServico(conexao_, *pk, t.isEmpty() ? std::nullopt : d, Autor());
    } else if (!sales::GravaCampoServico(conexao_, *pk, campo, QVariant::fromValue(*d))) {
        VendaJaLancada();
        return;
    }
    ReleiaDepois();
}

void TFrmManutencaoVendas4::codigoChange() {
    const QString t = codigo->text().trimmed();
    // Code and name are dropped together, so codigoVendedor_ has a value only for a salesperson
    // that was found in the table.
    const auto fecha = [this] {
        codigoVendedor_.reset();
        codigo->clear();
        vendedor->clear();
    };
    if (t.isEmpty()) {
        fecha();
        return;
    }
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    const db::Result r =
        ok ? conexao_.exec(QStringLiteral("select nome from vendedores where codigo = :pCod"),
                           {{QStringLiteral("pCod"), n}})
           : db::Result();
    // Text that is not a whole number fails here without a query. The field is cleared before the
    // alert, so if editing ends once more while the alert takes the focus, the empty text takes
    // the quiet branch above and no second alert appears.
    if (!ok || r.isEmpty()) {
        fecha();
        Alerta(kNaoEncontrado);
        codigo->setFocus();
        return;
    }
    codigoVendedor_ = n;
    vendedor->setText(r.text(0, 0));
}

void TFrmManutencaoVendas4::PesquisaVendedor() {
    const auto cod = PesquisaCodigo(QStringLiteral("vendedores"), QStringLiteral("nome, codigo"),
                                    {QStringLiteral("Nome"), QString::fromUtf8("Código")},
                                    QStringLiteral("Pesquisa De Vendedores"));
    if (!cod)
        return;
    codigo->setText(QString::number(*cod));
    // setText does not emit editingFinished, so the lookup has to be called by hand.
    codigoChange();
}

void TFrmManutencaoVendas4::PesquisaServico() {
    if (venda_.lancado != QLatin1String("N"))
        return;
    // The key is taken before the search window opens, so the chosen service goes to the row that
    // was focused then.
    const auto pk = ChaveLinha(LinhaFocada());
    if (!pk)
        return;
    sales::AbandonaEdicao(GridVendas6);
    const auto cod =
        PesquisaCodigo(QStringLiteral("servicos"), QStringLiteral("nome, codigo, valor, aliquota"),
                       {QStringLiteral("Nome "), QString::fromUtf8("Código"), QStringLiteral("Valor"),
                        QStringLiteral("Aliquota")},
                       QString::fromUtf8("Pesquisa De Serviços"));
    if (!cod)
        return;
    // The search returns only the code, so the service's data is read here before the row is
    // written. A service that can no longer be read leaves the row as it was.
    const auto s = sales::LeServico(conexao_, QString::number(*cod));
    if (!s)
        return;
    if (!sales::GravaServicoLinha(conexao_, *pk, QString::number(*cod), s)) {
        VendaJaLancada();
        return;
    }
    ReleiaDepois(pk, QStringLiteral("valor_total"), true);
}

TFrmManutencaoVendas4::~TFrmManutencaoVendas4() {
    tulvar::ui::markClosing(this);
}

bool TFrmManutencaoVendas4::eventFilter(QObject* o, QEvent* e) {
    // The destructor sets this mark. Events that arrive while the window is being torn down stop
    // here, before the status line or the grid is touched.
    if (tulvar::ui::closing(this))
        return false;
    if (e->type() == QEvent::FocusIn && o == codigo)
        StatusBar0->setText(kTecleF6);
    if (e->type() == QEvent::FocusOut && o == codigo)
        StatusBar0->clear();
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F6) {
        if (o == codigo) {
            ui::guarded([this] { PesquisaVendedor(); });
            return true;
        }
        // This test goes by the grid's current column and not by the object that got the key, so
        // F6 searches services only from the code column. Returning true keeps the key from being
        // handled again.
        if (modelo_->campo(GridVendas6->currentIndex().column()) == u"codigo_servico") {
            ui::guarded([this] { PesquisaServico(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmManutencaoVendas4::keyPressEvent(QKeyEvent* e) {
    if (ui::enterMovesOn(this, e))
        return;
    QDialog::keyPressEvent(e);
}

void TFrmManutencaoVendas4::closeEvent(QCloseEvent* e) {
    bool aceita = true;
    ui::guarded([&] {
        const auto recusa =
            sales::ConfereFechamentoServicos(conexao_, venda_.numero, codigoVendedor_.has_value());
        Releia();
        if (recusa) {
            aceita = false;
            Alerta(*recusa);
            // The wording of the refusal is part of the logic: a message that starts with
            // "Selecione" sends the focus to the salesperson's code. Rewording it in
            // ConfereFechamentoServicos would lose this step.
            if (recusa->startsWith(QStringLiteral("Selecione")))
                codigo->setFocus();
        }
    });
    if (!aceita) {
        e->ignore();
        return;
    }
    e->accept();
    // The event is not passed on to QDialog, whose own handling of a close ends in a rejection.
    // The result is set here so that exec() returns Accepted.
    QDialog::done(QDialog::Accepted);
}

void TFrmManutencaoVendas4::MarcaLancada() {
    // venda_ is the window's own copy of the sale, so the booking has to be noted in it. The edit
    // hook and PesquisaServico test this flag at each call and refuse from then on.
    venda_.lancado = QStringLiteral("S");
}
