/*
 * Shows one salesperson's day as an editable grid whose rows are records of the agenda table, and
 * stores accepted edits at once. Choosing a salesperson or a date leads to geraAgendaDia, which
 * has the day prepared and reloads the grid through MostraDia. Cell edits, the customer search and
 * the popup actions end in Grava, which updates the record and repaints the row. These paths share
 * preenchendo_: while it is set, itemChanged ignores changes, so code can write to cells without
 * starting another save. The first load waits for the first showEvent, not the constructor.
 */
#include "shell/uFrmAgenda.h"

#include "platform/core/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/Guard.h"
#include "shell/Agenda.h"
#include "shell/PesquisaDados.h"
#include "shell/RegistroTelas.h"
#include "shell/TelasAgendaEmail.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

using tulvar::db::Connection;

TFrmAgenda* FrmAgenda = nullptr;

namespace {
const QColor kCorBloqueado(192, 220, 192);
const QColor kCorRemarcado(255, 128, 128);
} // namespace

std::function<void(QWidget*)>& TFrmAgenda::AbreCadastroClientes() {
    // Created on first use, so another subsystem can assign the function during start-up whatever
    // the order in which static objects are built. The returned reference is what makes that
    // assignment possible.
    static std::function<void(QWidget*)> f;
    return f;
}

TFrmAgenda::TFrmAgenda(Connection& conexao, int estacao, QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmAgenda"));
    auto* h = new QHBoxLayout(this);
    auto* caixa = new QGroupBox(QStringLiteral("Selecione o Vendedor"), this);
    auto* v = new QVBoxLayout(caixa);
    cbfuncionario = new QComboBox(caixa);
    cbfuncionario->setObjectName(QStringLiteral("cbfuncionario"));
    data = new QCalendarWidget(caixa);
    data->setObjectName(QStringLiteral("data"));
    v->addWidget(cbfuncionario);
    v->addWidget(data);
    v->addStretch();
    h->addWidget(caixa);
    grid = new QTableWidget(0, 5, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Hora"), QStringLiteral("Código"),
                                     QStringLiteral("Cliente"), QStringLiteral("Telefone"),
                                     QStringLiteral("Observação")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid has the focus while the user works in it, so its keys are caught here first;
    // eventFilter picks out F6 and F7.
    grid->installEventFilter(this);
    h->addWidget(grid, 1);
    PopupMenu = new QMenu(this);
    BloquearHorario1 = PopupMenu->addAction(QStringLiteral("Bloquear Horario"));
    BloquearHorario1->setObjectName(QStringLiteral("BloquearHorario1"));
    Remarcado1 = PopupMenu->addAction(QStringLiteral("Remarcado"));
    Remarcado1->setObjectName(QStringLiteral("Remarcado1"));
    tulvar::ui::connectGuarded(BloquearHorario1, &QAction::triggered, this,
                               &TFrmAgenda::BloquearHorario1Click);
    tulvar::ui::connectGuarded(Remarcado1, &QAction::triggered, this, &TFrmAgenda::Remarcado1Click);
    tulvar::ui::connectGuarded(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The position is relative to the viewport, which is what rowAt expects and why
        // mapToGlobal below is called on the viewport. Below the last row the result is -1 and no
        // menu appears.
        const int linha = grid->rowAt(p.y());
        if (linha < 0)
            return;
        // Makes the clicked row the current one, because both menu actions find their row through
        // currentRow.
        grid->selectRow(linha);
        const bool bloqueado = grid->item(linha, ColCliente)->text() == kHorarioBloqueado;
        BloquearHorario1->setText(bloqueado ? QStringLiteral("Desbloquear Horário")
                                            : QStringLiteral("Bloquear Horário"));
        PopupMenu->popup(grid->viewport()->mapToGlobal(p));
    });
    tulvar::ui::connectGuarded(grid, &QTableWidget::itemChanged, this, &TFrmAgenda::itemChanged);
    tulvar::ui::connectGuarded(cbfuncionario, &QComboBox::currentIndexChanged, this, [this] {
        tulvar::ui::guarded([&] { cbfuncionarioPropertiesEditValueChanged(); });
    });
    tulvar::ui::connectGuarded(data, &QCalendarWidget::clicked, this,
                               [this] { tulvar::ui::guarded([&] { dataClick(); }); });
    // The calendar emits clicked for mouse clicks, not for a date set by code, so this loads no
    // day. The title is therefore set separately on the next line.
    data->setSelectedDate(tulvar::Clock::today());
    AtualizaCaption();
    resize(900, 560);
}

TFrmAgenda::~TFrmAgenda() {
    tulvar::ui::markClosing(this);
    // The pointer may already be empty after closeEvent or belong to a newer window, so it is
    // cleared only when it still names this one.
    if (FrmAgenda == this)
        FrmAgenda = nullptr;
}

void TFrmAgenda::FormCreate() {
    const auto vendedores = conexao_.exec(QStringLiteral("select * from vendedores order by codigo"));
    {
        // Filling the list would otherwise emit currentIndexChanged and load a day before
        // intervalo_ has been read.
        const QSignalBlocker b(cbfuncionario);
        cbfuncionario->clear();
        for (int i = 0; i < vendedores.rows(); ++i)
            cbfuncionario->addItem(vendedores.text(i, QStringLiteral("nome")),
                                   int(vendedores.integerOr(i, QStringLiteral("codigo"), 0)));
        // Adding the first item to an empty combo box selects it. Going back to -1 makes the later
        // setCurrentIndex(0) a real change, which emits the signal.
        cbfuncionario->setCurrentIndex(-1);
    }
    const auto p = LeParametrosAgenda(conexao_, estacao_);
    parametros_ = p.has_value();
    // Leaving here keeps the selection at -1, so the opening loads no day without an interval.
    if (!p) {
        Alerta(QStringLiteral("Parametros da Agenda Não Configurados, Favor Configurar"));
        return;
    }
    intervalo_ = p->minutos_intervalo;
    if (vendedores.rows() == 0) {
        Alerta(QStringLiteral("Para Iniciar a Agenda é Necessario Cadastrar um Funcionario primeiro"));
        return;
    }
    // Loads the first salesperson's day through the currentIndexChanged handler; no direct call is
    // needed.
    cbfuncionario->setCurrentIndex(0);
}

void TFrmAgenda::AtualizaCaption() {
    setWindowTitle(QStringLiteral("Agenda de Compromissos  ") +
                   data->selectedDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void TFrmAgenda::cbfuncionarioPropertiesEditValueChanged() {
    AtualizaCaption();
    if (cbfuncionario->currentIndex() >= 0)
        geraAgendaDia(cbfuncionario->currentData().toInt());
}

void TFrmAgenda::dataClick() {
    if (cbfuncionario->currentIndex() < 0)
        throw tulvar::Failure(QStringLiteral("Selecione um vendedor antes de escolher a data."));
    // The title changes only after the load, so if loading throws, it still shows the previous
    // date.
    geraAgendaDia(cbfuncionario->currentData().toInt());
    AtualizaCaption();
}

void TFrmAgenda::geraAgendaDia(int codigo_vendedor) {
    // GeraAgendaDia with a capital G is a separate free function, not a recursive call. It must
    // come first, because MostraDia reads the table and would miss whatever that call writes.
    GeraAgendaDia(conexao_, data->selectedDate(), codigo_vendedor, cbfuncionario->currentText(), intervalo_);
    MostraDia();
}

void TFrmAgenda::MostraDia() {
    const auto r =
        conexao_.exec(QStringLiteral("select * from agenda where data = :pData and codigo_vendedor = "
                                     ":pVendedor order by codigo"),
                      {{QStringLiteral("pData"), data->selectedDate()},
                       {QStringLiteral("pVendedor"), cbfuncionario->currentData().toInt()}});
    // Placing and painting items emits itemChanged. Without the flag, Grava would run for rows
    // whose other cells do not exist yet.
    preenchendo_ = true;
    grid->setRowCount(r.rows());
    for (int i = 0; i < r.rows(); ++i) {
        // A record without a time shows an empty hour, since an invalid QTime converts to empty
        // text.
        auto* hora = new QTableWidgetItem(
            r.time(i, QStringLiteral("hora")).value_or(QTime()).toString(QStringLiteral("HH:mm")));
        // The record's key is kept out of sight in the hour cell. CodigoSlot reads it back for the
        // update, so this cell must not be replaced without it.
        hora->setData(Qt::UserRole, int(r.integerOr(i, QStringLiteral("codigo"), 0)));
        hora->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(i, ColHora, hora);
        grid->setItem(i, ColCodigo, new QTableWidgetItem(r.text(i, QStringLiteral("codigo_cliente"))));
        grid->setItem(i, ColCliente, new QTableWidgetItem(r.text(i, QStringLiteral("nome_cliente"))));
        grid->setItem(i, ColTelefone, new QTableWidgetItem(r.text(i, QStringLiteral("telefone"))));
        grid->setItem(i, ColObs, new QTableWidgetItem(r.text(i, QStringLiteral("obs"))));
        // Must follow the five setItem calls, as PintaLinha uses every cell of the row without
        // checking for null.
        PintaLinha(i);
    }
    preenchendo_ = false;
}

void TFrmAgenda::PintaLinha(int linha) {
    // The row's state is not stored separately: it is read from the customer and note texts.
    // Blocking wins when both marks are present.
    const bool bloqueado = grid->item(linha, ColCliente)->text() == kHorarioBloqueado;
    const bool remarcado = !bloqueado && grid->item(linha, ColObs)->text() == kRemarcado;
    // Called with the flag set from MostraDia and clear from Grava, so the earlier value is put
    // back at the end. Simply clearing it would let the remaining rows of a load trigger saves.
    const bool antes = preenchendo_;
    preenchendo_ = true;
    for (int c = 0; c < grid->columnCount(); ++c) {
        QTableWidgetItem* it = grid->item(linha, c);
        QFont f = it->font();
        f.setBold(bloqueado || remarcado);
        it->setFont(f);
        if (bloqueado) {
            it->setBackground(kCorBloqueado);
            it->setForeground(Qt::black);
            // Without the editable and selectable flags the row takes no typing. It can still be
            // unblocked, because the popup menu finds the row by position.
            it->setFlags(Qt::ItemIsEnabled);
        } else if (remarcado) {
            it->setBackground(kCorRemarcado);
            it->setForeground(Qt::white);
            it->setFlags(c == ColHora ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                      : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        } else if (c == ColHora) {
            it->setBackground(QColor(Qt::lightGray));
            it->setForeground(palette().color(QPalette::Highlight));
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        } else {
            // Empty values remove the colours left by an earlier blocked or rescheduled state, so
            // the cell returns to the grid's own style.
            it->setData(Qt::BackgroundRole, QVariant());
            it->setData(Qt::ForegroundRole, QVariant());
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
    }
    preenchendo_ = antes;
}

int TFrmAgenda::CodigoSlot(int linha) const {
    return grid->item(linha, ColHora)->data(Qt::UserRole).toInt();
}

void TFrmAgenda::itemChanged(QTableWidgetItem* item) {
    if (preenchendo_)
        return;
    const int linha = item->row();
    preenchendo_ = true;
    // If the block fails partway, the flag is cleared after it; otherwise every later edit would
    // be ignored.
    if (!tulvar::ui::guarded([&] {
            if (item->column() == ColCodigo) {
                const QString texto = item->text().trimmed();
                // An emptied code also clears the name and telephone, and Grava then stores the
                // code as null. The note stays.
                if (texto.isEmpty()) {
                    grid->item(linha, ColCliente)->setText(QString());
                    grid->item(linha, ColTelefone)->setText(QString());
                } else {
                    bool ok = false;
                    const int codigo = texto.toInt(&ok);
                    if (!ok) {
                        preenchendo_ = false;
                        // The reload replaces the grid's items and deletes the old ones, so item
                        // must not be used after this call. The message relies on texto, which is
                        // a copy.
                        MostraDia(); // the slot keeps its values
                        Erro(QStringLiteral("'") + texto + QStringLiteral("' não é um valor inteiro válido"));
                        return;
                    }
                    const auto r = conexao_.exec(
                        QStringLiteral("select codigo, nome, telefone from clientes where codigo = :nCod"),
                        {{QStringLiteral("nCod"), codigo}});
                    if (r.rows() > 0) {
                        grid->item(linha, ColCliente)->setText(r.text(0, QStringLiteral("nome")));
                        grid->item(linha, ColTelefone)->setText(r.text(0, QStringLiteral("telefone")));
                    } else {
                        // An unknown code does not bring back the previous customer: code, name
                        // and telephone are emptied, and that is saved before the message appears.
                        item->setText(QString());
                        grid->item(linha, ColCliente)->setText(QString());
                        grid->item(linha, ColTelefone)->setText(QString());
                        preenchendo_ = false;
                        Grava(linha);
                        Alerta(QStringLiteral("Código Não Encontrado !"));
                        return;
                    }
                }
            } else if (item->column() == ColCliente || item->column() == ColObs) {
                // Names and notes are stored in upper case. A changed telephone skips these
                // branches and is saved as typed.
                item->setText(item->text().toUpper());
            }
            preenchendo_ = false;
            Grava(linha);
        }))
        preenchendo_ = false;
}

void TFrmAgenda::Grava(int linha) {
    const QString codigo = grid->item(linha, ColCodigo)->text().trimmed();
    conexao_.exec(
        QStringLiteral("update agenda set codigo_cliente = :pCli, nome_cliente = :pNome, telefone = :pTel, "
                       "obs = :pObs where codigo = :pCod"),
        {{QStringLiteral("pCli"), codigo.isEmpty() ? QVariant() : QVariant(codigo.toInt())},
         {QStringLiteral("pNome"), grid->item(linha, ColCliente)->text()},
         {QStringLiteral("pTel"), grid->item(linha, ColTelefone)->text()},
         {QStringLiteral("pObs"), grid->item(linha, ColObs)->text()},
         {QStringLiteral("pCod"), CodigoSlot(linha)}});
    // The saved texts may have changed the row's state, so colours and editing rights are worked
    // out again.
    PintaLinha(linha);
}

void TFrmAgenda::PesquisaCliente() {
    const int linha = grid->currentRow();
    // A blocked slot is left out because a chosen customer's name would overwrite the text that
    // marks it as blocked.
    if (linha < 0 || grid->item(linha, ColCliente)->text() == kHorarioBloqueado)
        return;
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = QStringLiteral("clientes");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    // The telephone is fetched as well, although only two headings are given, because it fills the
    // slot's telephone cell after the choice.
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("codigo, nome, telefone")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Nome")};
    p.TituloPesquisa = QStringLiteral("Pesquisa De Clientes");
    p.TipoPesquisa = pdSimples;
    if (!p.Execute())
        return;
    // Covers all three cells, so the choice is saved by one Grava call. Otherwise setting the code
    // would start the customer lookup in itemChanged.
    preenchendo_ = true;
    grid->item(linha, ColCodigo)
        ->setText(QString::number(p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo")).value_or(0)));
    grid->item(linha, ColCliente)->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("nome")));
    grid->item(linha, ColTelefone)->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("telefone")));
    preenchendo_ = false;
    Grava(linha);
}

void TFrmAgenda::NovoCliente() {
    // The first pair of parentheses gets the stored function and the second calls it with this
    // window as parent; an empty function converts to false.
    if (AbreCadastroClientes())
        AbreCadastroClientes()(this);
    else
        Alerta(QStringLiteral("O cadastro de clientes ainda não está disponível nesta instalação."));
}

void TFrmAgenda::BloquearHorario1Click() {
    const int linha = grid->currentRow();
    if (linha < 0)
        return;
    preenchendo_ = true;
    // Only the customer text is switched. Code, telephone and note are saved as they stand in the
    // grid.
    grid->item(linha, ColCliente)->setText(AlternaBloqueio(grid->item(linha, ColCliente)->text()));
    preenchendo_ = false;
    Grava(linha);
}

void TFrmAgenda::Remarcado1Click() {
    const int linha = grid->currentRow();
    if (linha < 0)
        return;
    preenchendo_ = true;
    // The mark takes the place of any note in the slot, since PintaLinha recognises it only when
    // it is the whole text.
    grid->item(linha, ColObs)->setText(kRemarcado);
    preenchendo_ = false;
    Grava(linha);
}

bool TFrmAgenda::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (o == grid && e->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(e)->key();
            // The key counts only in the code column. Returning true keeps the grid from handling
            // it as well; in other columns it takes the normal path.
            if (tecla == Qt::Key_F6 && grid->currentColumn() == ColCodigo) {
                PesquisaCliente();
                return true;
            }
            if (tecla == Qt::Key_F7 && grid->currentColumn() == ColCodigo) {
                NovoCliente();
                return true;
            }
        }
        return QWidget::eventFilter(o, e);
    });
}

void TFrmAgenda::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded([&] {
        if (e->key() == Qt::Key_Escape) {
            FechaTelaMDI(this);
            return;
        }
        // Enter moves to the next field like Tab, for key presses that reach the window itself.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            focusNextChild();
            return;
        }
        QWidget::keyPressEvent(e);
    });
}

void TFrmAgenda::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(e);
        if (criada_)
            return;
        // A window can be shown many times, but the opening runs once. The flag is set before
        // FormCreate, so a failure or a show event during its messages does not start it again.
        criada_ = true;
        tulvar::ui::guarded([&] { FormCreate(); });
    });
}

void TFrmAgenda::closeEvent(QCloseEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::closeEvent(e);
        // Cleared at closing and not left to the destructor, so the pointer does not name a closed
        // window while the object still exists.
        if (FrmAgenda == this)
            FrmAgenda = nullptr;
        // Refreshes the main window's list of the day, which the edits made here may have changed;
        // there is nothing to refresh without a main window.
        if (FrmMenu)
            ListarCompromissos(*FrmMenu);
    });
}

TFrmAgenda* AbreAgenda(TFrmMenu& menu) {
    // The start-of-day opening writes no line to the user log.
    AbreTelaGlobal(
        menu, nullptr, GlobalTela(FrmAgenda),
        [](TFrmMenu& m) -> QWidget* {
            return new TFrmAgenda(m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
        },
        TOpcoesAbertura{TEstiloTela::FilhaMDI, false, {}, false});
    // The constructor does not set FrmAgenda; the pointer is handed to AbreTelaGlobal through
    // GlobalTela, so it is read only after that call.
    return FrmAgenda;
}
