/*
 * Drives the movement-parameters window against a real test database and checks what ends up in
 * its ten tables. Lists of cases tie a tab page and control to a table, a column, an input and the
 * stored text; one helper performs the input on the open window, another reads the column back
 * with plain SQL. Other tests look at the window's in-memory rows before anything is saved. All
 * slots share one connection made in initTestCase, and saved rows stay for the rest of the run.
 * For that reason the slots that open the window each work on station numbers no other slot uses.
 */
#include "platform/core/Segredo.h"
#include "shell/RegistroTelas.h"
#include "shell/TelasShell.h"
#include "shell/uFrmParametrosMovimentacao.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace tulvar;
using ui::PromptAnswer;

namespace {

// How the test sets a control.
enum class Acao { Marca, Desmarca, Radio, Lista, Texto, Numero, Spin, Memo };

// One setting of the catalogue: the tab page, the control's component name, the table and
// column it edits, how it is set, and what the column then holds (the server's text form).
struct Caso {
    // Object name of the tab page. It is half of the key to a control, because names such as
    // impressora and porta occur on several pages.
    QString pagina;
    // Matched as written, and not always the column's name: CODIGO_CONSULTA edits codigo_consulta,
    // and ckBloquearCliente edits bloquear_cliente.
    QString controle;
    QString tabela;
    QString coluna;
    // Decides which widget class aplica expects and how it reads valor.
    Acao acao;
    // Its meaning depends on acao. For a check box it is the caption the box must carry, for a
    // radio group the caption of the button to click, for a list the item to pick, and otherwise
    // the text or number to enter.
    QString valor;
    // Compared as exact text, so a number carries the column's full scale: typing 2500 must give
    // "2500.00", not "2500".
    QString esperado;
};

// linhas adds up the rows of a station over these ten tables, so the totals the tests expect are 0
// for a station never saved and 10 for one saved in full. A table added to the window has to be
// added here, and the tens in the tests raised with it.
const QString kTabelas[] = {QStringLiteral("parametros_gerais_movimento"),
                            QStringLiteral("parametros_venda"),
                            QStringLiteral("parametros_condicional"),
                            QStringLiteral("parametros_orcamento"),
                            QStringLiteral("parametros_os"),
                            QStringLiteral("parametros_cartao"),
                            QStringLiteral("parametros_spc"),
                            QStringLiteral("parametros_sms"),
                            QStringLiteral("parametros_boleto"),
                            QStringLiteral("parametros_balanca")};

// The sale tab's check boxes with the value each stores when set and when cleared.
struct CheckVenda {
    // Serves as the control's name as written and, turned to lower case by CasosChecks, as the
    // column's name.
    const char* coluna;
    // Compared with the text on the box, so a changed caption fails the case before anything is
    // clicked.
    const char* caption;
    // Mostly "S" against "N", or "t" against "f" where the column is a boolean. INICIAR_VENDA_TIPO
    // is the exception and stores "P" or "V".
    const char* marcado;
    const char* desmarcado;
};
// The order is the order of the clicks. pergunta_imprimir_segunda_via stands before
// segunda_via_pedido, whose setting also sets it, so when the list is walked backwards to clear
// the boxes the second copy goes off first and cannot set the question again.
const CheckVenda kChecksVenda[] = {
    {"TRABALHAR_COM_SERVICOS", "Trabalhar com Serviços?", "S", "N"},
    {"permitir_produto_sem_estoque", "Permitir Produto Sem Estoque?", "S", "N"},
    {"PEDIR_SENHA_ALTERAR_VALORUN", "Pedir Senha Alterar Valor Produto?", "S", "N"},
    {"exibir_status_debito", "Exibir Status Débito Cliente?", "S", "N"},
    {"mostra_desconto_produto", "Mostrar Desconto por Produto?", "S", "N"},
    {"pedir_senha_estorno", "Pedir Senha quando Estornar a Venda?", "S", "N"},
    {"promocao_somente_avista", "Preço Promocional a Prazo?", "S", "N"},
    {"permitir_alterar_nome_produto", "Permitir Alterar Nome Produto?", "S", "N"},
    {"permite_alterar_preco_un", "Permitir Alterar Preço Unitário Do Produto?", "S", "N"},
    {"aplicar_juros", "Aplicar Juros Nas Parcelas?", "S", "N"},
    {"permitir_alterar_nome_servico", "Permitir Alterar Nome Serviço?", "S", "N"},
    {"permitir_alterar_preco_servico", "Permitir Alterar Preço Unitário Do Serviço?", "S", "N"},
    {"MOSTRA_IMAGEM_PRODUTO", "Mostrar Imagem do Produto?", "S", "N"},
    {"cortar_papel", "Cortar Papel Automáticamente?", "S", "N"},
    {"ajustar_parcelas", "Alterar Uma Parcela E Ajustar As Demais Automaticamente?", "S", "N"},
    {"avisar_venda_lancada", "Avisar Quando Lançar Venda?", "S", "N"},
    {"arredondar_valor", "Arredondar Valor Das Parcelas?", "S", "N"},
    {"pergunta_botao_imprimir_vista", "Pergunta Imprimir Venda à Vista Com o Foco no Botão \"Sim (x)\"!", "S",
     "N"},
    {"controlar_cartoes", "Controlar Cartões e Cheques?", "S", "N"},
    {"botao_com_sem_nota", "Incluir botão Com/Sem Nota?", "S", "N"},
    {"pergunta_botao_imprimir_prazo", "Pergunta Imprimir Venda à Prazo Com o Foco no Botão \"Sim (x)\"!", "S",
     "N"},
    {"IMPRIMIR_PARCELAS_CARTAO", "Imprimir parcelas cartão?", "t", "f"},
    {"IMPRIMIR_VALE_TROCA", "Imprimir vale troca?", "S", "N"},
    {"imprimir_formas_pagto", "Imprimir Somente as Formas de Pagamento Maiores que \"0\"?", "S", "N"},
    {"IMPRIMIR_PARCELAS_CHEQUE", "Imprimir parcelas cheque?", "t", "f"},
    {"controlar_kits", "Controlar Kits?", "t", "f"},
    {"imprimir_promissoria", "Imprimir promissória nas vendas a prazo Jato de Tinta?", "S", "N"},
    {"exibir_ml", "Exibir Margem Lucro?", "t", "f"},
    {"utilizar_historico_produto", "Utilizar Histórico no produto?", "t", "f"},
    {"IMPRIMIR_LOCALIZACAO_PRODUTOS", "Imprimir localização e referências dos produtos ?", "S", "N"},
    {"campo_custo", "Mostrar Campo Custo?", "S", "N"},
    {"gerar_nfe", "Gerar NFE ?", "t", "f"},
    {"incluir_produto_automaticamente", "Adicionar Próximo Item Automaticamente?", "S", "N"},
    {"utilizar_status_servico", "Utilizar Status no Serviço ?", "t", "f"},
    {"incluir_mecanico", "Incluir Mecânicos?", "S", "N"},
    {"seta_impressora_padrao", "Setar Como Impressora Padrão durante a impressão ?", "t", "f"},
    {"INICIAR_VENDA_TIPO", "Iniciar Venda A PRAZO ?", "P", "V"},
    {"calcula_qtd", "Calcular Qtd pelo Valor Total ?", "t", "f"},
    {"mostrar_campos_impostos", "Mostrar Campos Dos Impostos (Usado para SAT e NFCe)?", "S", "N"},
    {"iniciar_pedido", "Iniciar como Pedido ?", "t", "f"},
    {"foco_documento", "Foco no botão Documento?", "S", "N"},
    {"permite_qtd_negativa", "Permitir venda com quantidade negativa?", "t", "f"},
    {"permite_alterar_data", "Permitir alterar data na venda?", "t", "f"},
    {"exibir_botoes_or_os", "Exibir Botões Condicional,OS e OR", "t", "f"},
    {"mesclar_tabelapreco_no_produto", "Mesclar nome da Tabela de preços com descrição do produto?", "S",
     "N"},
    {"INICIAR_DESCONTO_PORC", "Iniciar Desconto em %?", "t", "f"},
    {"pergunta_imprimir_segunda_via", "Perguntar se Deseja Imprimir Segunda via?", "t", "f"},
    {"segunda_via_pedido", "Imprimir 2ª via como pedido?", "t", "f"},
    {"IMPRIMIR_CHAMADA", "Imprimir Produtos Chamada", "t", "f"},
    {"pesquisa_simples_cliente", "Pesquisa Simples de Cliente", "t", "f"},
    {"foco_pagamento_desconto", "Foco no Pagamento a Vista no Desconto?", "t", "f"},
    {"recalcula_valor_venda", "Recalcular valores da venda na tela de pagamento?", "t", "f"},
    {"PESQUISA_AVANCADA_PRODUTOS", "Pesquisa Avançada de Produtos", "t", "f"},
    {"pesquisa_OS_documento", "Não Pesquisar OS no Campo Documento?", "t", "f"},
    {"PESQUISA_CONDICIONAL", "Pesquisar Condicionais antes de Importar", "t", "f"},
    {"iniciar_codigo_vendedor", "Iniciar Vendedor Preenchido?", "S", "N"},
    {"iniciar_codigo_cliente", "Iniciar Cliente Preenchido?", "S", "N"},
    {"imprimir_meia_folha", "Imprimir Meia A4 se for impressão a Jato de Tinta?", "t", "f"},
    {"imprimir_vale_presente", "Imprimir Vale presentes", "t", "f"},
    {"imprimir_promissoria_generica", "Imprimir promissória nas vendas a prazo Generica?", "S", "N"},
    {"OMITIR_DOCS", "Omitir Docs Emitente na impressão", "t", "f"},
    {"CONTROLE_VENCIMENTO_SIMPLES", "Controle simples de Vencimento?", "t", "f"},
};

// The same idea for the check boxes outside the sale tab, with page and table given for each row.
// Control and column are separate fields here because several differ, as with ckTrabalharServicos
// and trabalho_servico.
struct CheckOutro {
    const char* pagina;
    const char* tabela;
    const char* controle;
    const char* coluna;
    const char* caption;
    const char* marcado;
    const char* desmarcado;
};
// ckTrabalharServicos must stay ahead of ckPermitirAlterarProd, which is disabled until the first
// is set, and aplica refuses a disabled box. ckSenhaImportarOrcamento has no row of its own, as it
// edits the same column as ckSenhaManutencaoOrcamento; catalogoIdaEVolta checks it separately.
const CheckOutro kChecksOutros[] = {
    {"tabCondicional", "parametros_condicional", "incluir_produto_automaticamente",
     "incluir_produto_automaticamente", "Adicionar Próximo Item Automaticamente?", "S", "N"},
    {"tabCondicional", "parametros_condicional", "senha_manutencao_condicional",
     "senha_manutencao_condicional", "Pedir Senha na Manutenção de Condicional?", "t", "f"},
    {"tabCondicional", "parametros_condicional", "MOSTRAR_PRECO_PRAZO", "mostrar_preco_prazo",
     "Mostrar Preço a Prazo", "t", "f"},
    {"tabOrcamentos", "parametros_orcamento", "exibir_status_debito", "exibir_status_debito",
     "Exibir Status Débito Cliente?", "S", "N"},
    {"tabOrcamentos", "parametros_orcamento", "permitir_alterar_nome_produto",
     "permitir_alterar_nome_produto", "Permitir Alterar Nome Produto?", "S", "N"},
    {"tabOrcamentos", "parametros_orcamento", "incluir_parcelas", "incluir_parcelas",
     "Adicionar Parcelas no Orçamento?", "S", "N"},
    {"tabOrcamentos", "parametros_orcamento", "campo_custo", "campo_custo", "Mostrar Campo Custo?", "t", "f"},
    {"tabOrcamentos", "parametros_orcamento", "permite_qtd_negativa", "permite_qtd_negativa",
     "Permitir orçamento com quantidade negativa?", "t", "f"},
    {"tabOrcamentos", "parametros_orcamento", "ckBloquearCliente", "bloquear_cliente",
     "Bloquear Cliente Com Situação Irregular?", "S", "N"},
    {"tabOrcamentos", "parametros_orcamento", "permite_alterar_preco_un", "permite_alterar_preco_un",
     "Permitir Alterar Preço Unitário Do Produto?", "S", "N"},
    {"tabOrcamentos", "parametros_orcamento", "pedir_senha_alterar_valorun", "pedir_senha_alterar_valorun",
     "Pedir Senha Alterar Valor Produto?", "S", "N"},
    {"tabOrcamentos", "parametros_orcamento", "ckSenhaManutencaoOrcamento", "senha_manutencao_orcamento",
     "Pedir Senha na Manutenção de Orçamento?", "t", "f"},
    {"tabOrcamentos", "parametros_orcamento", "ckTrabalharServicos", "trabalho_servico",
     "Trabalhar Com Serviços?", "S", "N"},
    {"tabOrcamentos", "parametros_orcamento", "ckPermitirAlterarProd", "altera_nome_servico",
     "Permitir Alterar Nome Serviço?", "S", "N"},
    {"tabOrcamentos", "parametros_orcamento", "exibir_ml", "exibir_ml", "Exibir Margem Lucro?", "t", "f"},
    {"tabOrcamentos", "parametros_orcamento", "permitir_produto_sem_estoque", "permitir_produto_sem_estoque",
     "Permitir Produto Sem Estoque?", "t", "f"},
    {"tabOrcamentos", "parametros_orcamento", "retirar_estoque", "retirar_estoque",
     "Retirar Produto do Estoque ?", "t", "f"},
    {"tabOrdemServico", "parametros_os", "exibir_status_debito", "exibir_status_debito",
     "Exibir Status Débito Cliente?", "S", "N"},
    {"tabOrdemServico", "parametros_os", "bloquear_cliente", "bloquear_cliente",
     "Bloquear Cliente Com Situação Irregular?", "S", "N"},
    {"tabOrdemServico", "parametros_os", "permitir_alterar_nome_produto", "permitir_alterar_nome_produto",
     "Permitir Alterar Nome Produto?", "S", "N"},
    {"tabOrdemServico", "parametros_os", "permite_alterar_preco_un", "permite_alterar_preco_un",
     "Permitir Alterar Preço Unitário Do Produto?", "S", "N"},
    {"tabOrdemServico", "parametros_os", "incluir_mecanico", "incluir_mecanico", "Incluir Mecânico?", "S",
     "N"},
    {"tabOrdemServico", "parametros_os", "trabalhar_visitas_clientes", "trabalhar_visitas_clientes",
     "Trabalhar com Ficha de Visitas?", "S", "N"},
    {"tabBoleto", "parametros_boleto", "desconto_em_reais", "desconto_em_reais",
     "Utilizar desconto em reais ?", "t", "f"},
};

// Every other setting: set once to a value different from any default, and read back.
QList<Caso> CasosValores() {
    // The list is put together in steps: a fixed table, the six service-order messages, and the
    // card fees worked out for each brand. The salesperson and customer codes are not in it, since
    // they are known only once initTestCase has inserted the rows; catalogoIdaEVolta appends them.
    const QString geral = QStringLiteral("tabGeral"), venda = QStringLiteral("tabVenda"),
                  cond = QStringLiteral("tabCondicional"), orc = QStringLiteral("tabOrcamentos"),
                  os = QStringLiteral("tabOrdemServico"), spc = QStringLiteral("tabConsultaSPC"),
                  sms = QStringLiteral("tabEnvioSMS"), bol = QStringLiteral("tabBoleto"),
                  bal = QStringLiteral("tabBalanca");
    const QString tg = QStringLiteral("parametros_gerais_movimento"), tv = QStringLiteral("parametros_venda"),
                  tc = QStringLiteral("parametros_condicional"), to = QStringLiteral("parametros_orcamento"),
                  tos = QStringLiteral("parametros_os"), ts = QStringLiteral("parametros_spc"),
                  tsms = QStringLiteral("parametros_sms"), tb = QStringLiteral("parametros_boleto"),
                  tba = QStringLiteral("parametros_balanca");
    // Numbers are typed in Brazilian form and expected in the server's form, so "1.250,5" becomes
    // "1250.50", and a leading "% " or "R$ " has to be stripped on the way. Radio groups store one
    // letter, such as "B" for "Não mostrar Bloqueio". Lists store the whole item, except the
    // sale's porta, which keeps just the "03" of "03 - Compacta Negrito".
    QList<Caso> c = {
        {geral, "valor_debito_ate1", tg, "valor_debito_ate1", Acao::Numero, "1.250,5", "1250.50"},
        {geral, "valor_debito_ate2", tg, "valor_debito_ate2", Acao::Numero, "2500", "2500.00"},
        {geral, "valor_debito_ate3", tg, "valor_debito_ate3", Acao::Numero, "3000,75", "3000.75"},
        {geral, "valor_debito_ate4", tg, "valor_debito_ate4", Acao::Numero, "0,01", "0.01"},
        {geral, "modo_arredondamento", tg, "modo_arredondamento", Acao::Radio, "Truncamento", "T"},
        {venda, "parcelamento_padrao", tv, "parcelamento_padrao", Acao::Lista, "30/60 DIAS", "30/60 DIAS"},
        {venda, "tipo_juros", tv, "tipo_juros", Acao::Radio, "Composto", "C"},
        {venda, "acima_prazo", tv, "acima_prazo", Acao::Texto, "45", "45"},
        {venda, "valor_juros", tv, "valor_juros", Acao::Numero, "2,5", "2.50"},
        {venda, "numero_vias", tv, "numero_vias", Acao::Spin, "3", "3"},
        {venda, "impressora", tv, "impressora", Acao::Lista, "06 - Generica 40 Colunas",
         "06 - Generica 40 Colunas"},
        {venda, "outra_impressora", tv, "outra_impressora", Acao::Lista, "Balcao", "Balcao"},
        {venda, "porta", tv, "porta", Acao::Lista, "03 - Compacta Negrito", "03"},
        {venda, "total_desconto_permitido", tv, "total_desconto_permitido", Acao::Numero, "15", "15.00"},
        {venda, "bloquear_cliente", tv, "bloquear_cliente", Acao::Radio, "Não mostrar Bloqueio", "B"},
        {venda, "dias_carencia", tv, "dias_carencia", Acao::Spin, "4", "4"},
        {venda, "numero_linhas_pular", tv, "numero_linhas_pular", Acao::Texto, "7", "7"},
        {venda, "imprimir_etiqueta", tv, "imprimir_etiqueta", Acao::Radio, "Sim", "S"},
        {venda, "impressora_etiqueta", tv, "impressora_etiqueta", Acao::Lista, "Etiquetas", "Etiquetas"},
        {venda, "mensagem1", tv, "mensagem1", Acao::Texto, "OBRIGADO", "OBRIGADO"},
        {venda, "mensagem2", tv, "mensagem2", Acao::Texto, "VOLTE SEMPRE", "VOLTE SEMPRE"},
        {venda, "mensagem3", tv, "mensagem3", Acao::Texto, "TROCAS EM 7 DIAS", "TROCAS EM 7 DIAS"},
        {venda, "mensagem4", tv, "mensagem4", Acao::Texto, "AÇÃO", "AÇÃO"},
        {cond, "bloquear_cliente", tc, "bloquear_cliente", Acao::Radio, "Sim", "S"},
        {cond, "exibir_status_debito", tc, "exibir_status_debito", Acao::Radio, "Sim", "S"},
        {cond, "permite_alterar_preco_un", tc, "permite_alterar_preco_un", Acao::Radio, "Sim", "S"},
        {cond, "impressora", tc, "impressora", Acao::Lista, "02 - Bematech MP20MI", "02 - Bematech MP20MI"},
        {cond, "porta", tc, "porta", Acao::Lista, "COM3", "COM3"},
        {cond, "outra_impressora", tc, "outra_impressora", Acao::Lista, "Etiquetas", "Etiquetas"},
        {cond, "numero_linhas_pular", tc, "numero_linhas_pular", Acao::Texto, "3", "3"},
        {cond, "mensagem1", tc, "mensagem1", Acao::Texto, "COND 1", "COND 1"},
        {cond, "mensagem2", tc, "mensagem2", Acao::Texto, "COND 2", "COND 2"},
        {cond, "preco_v_p", tc, "preco_v_p", Acao::Radio, "PRAZO", "P"},
        {orc, "impressora", to, "impressora", Acao::Lista, "04 - Generico", "04 - Generico"},
        {orc, "porta", to, "porta", Acao::Lista, "LPT2", "LPT2"},
        {orc, "outra_impressora", to, "outra_impressora", Acao::Lista, "Balcao", "Balcao"},
        {orc, "numero_vias", to, "numero_vias", Acao::Spin, "2", "2"},
        {orc, "mensagem1", to, "mensagem1", Acao::Texto, "ORC 1", "ORC 1"},
        {orc, "mensagem2", to, "mensagem2", Acao::Texto, "ORC 2", "ORC 2"},
        {orc, "numero_linhas_pular", to, "numero_linhas_pular", Acao::Texto, "2", "2"},
        {orc, "qtd_dias_validade_precos", to, "qtd_dias_validade_precos", Acao::Texto, "15", "15"},
        {orc, "dias_carencia", to, "dias_carencia", Acao::Spin, "5", "5"},
        {os, "impressora", tos, "impressora", Acao::Lista, "01 - Padrão Windows", "01 - Padrão Windows"},
        {os, "porta", tos, "porta", Acao::Lista, "COM1", "COM1"},
        {os, "outra_impressora", tos, "outra_impressora", Acao::Lista, "Balcao", "Balcao"},
        {os, "qtd_dias_validade_precos", tos, "qtd_dias_validade_precos", Acao::Texto, "30", "30"},
        {os, "numero_linhas_pular", tos, "numero_linhas_pular", Acao::Texto, "4", "4"},
        {spc, "exibebotaovenda", ts, "exibebotaovenda", Acao::Radio, "Sim", "S"},
        {spc, "codigo_acesso", ts, "codigo_acesso", Acao::Texto, "ACESSO01", "ACESSO01"},
        {spc, "CODIGO_CONSULTA", ts, "codigo_consulta", Acao::Texto, "758", "758"},
        {sms, "email", tsms, "email", Acao::Texto, "loja@exemplo.com.br", "loja@exemplo.com.br"},
        {bol, "especie", tb, "especie", Acao::Texto, "DS", "DS"},
        {bol, "aceite", tb, "aceite", Acao::Lista, "NÃO", "NÃO"},
        {bol, "moeda", tb, "moeda", Acao::Texto, "US$", "US$"},
        {bol, "carteira", tb, "carteira", Acao::Texto, "17", "17"},
        {bol, "valor_juros_mora", tb, "valor_juros_mora", Acao::Numero, "% 1,5", "1.50"},
        {bol, "valor_porc_juros_multa", tb, "valor_porc_juros_multa", Acao::Numero, "2", "2.00"},
        {bol, "valor_porc_desconto", tb, "valor_porc_desconto", Acao::Numero, "R$ 10,00", "10.00"},
        {bol, "valor_porc_abatimento", tb, "valor_porc_abatimento", Acao::Numero, "0,5", "0.50"},
        {bol, "dias_protesto", tb, "dias_protesto", Acao::Spin, "10", "10"},
        {bol, "dias_multa", tb, "dias_multa", Acao::Spin, "2", "2"},
        {bol, "dias_desconto", tb, "dias_desconto", Acao::Spin, "3", "3"},
        {bol, "dias_abatimento", tb, "dias_abatimento", Acao::Spin, "1", "1"},
        {bol, "TIPO_DIAS_PROTESTO", tb, "tipo_dias_protesto", Acao::Radio, "Corridos", "C"},
        {bol, "instrucao1", tb, "instrucao1", Acao::Texto, "01", "01"},
        {bol, "instrucao2", tb, "instrucao2", Acao::Texto, "02", "02"},
        {bol, "instrucao3", tb, "instrucao3", Acao::Texto, "09", "09"},
        {bol, "layout", tb, "layout", Acao::Lista, "Carne", "Carne"},
        {bol, "mensagem", tb, "mensagem", Acao::Memo, "Não receber após o vencimento",
         "Não receber após o vencimento"},
        {bol, "path_bancos", tb, "path_bancos", Acao::Texto, "/srv/bancos", "/srv/bancos"},
        {bal, "identificador_codigo_balanca", tba, "identificador_codigo_balanca", Acao::Spin, "3", "3"},
        {bal, "posicao_inicial_codigo", tba, "posicao_inicial_codigo", Acao::Spin, "3", "3"},
        {bal, "posicao_final_codigo", tba, "posicao_final_codigo", Acao::Spin, "5", "5"},
        {bal, "posicao_inicial_valor", tba, "posicao_inicial_valor", Acao::Spin, "9", "9"},
        {bal, "posicao_final_valor", tba, "posicao_final_valor", Acao::Spin, "4", "4"},
    };
    // The text contains the field's own name, for example "OS mensagem4", so two messages stored
    // in each other's columns would be noticed.
    for (const char* m : {"mensagem1", "mensagem2", "mensagem3", "mensagem4", "mensagem5", "mensagem6"})
        c.append(
            {os, S(m), tos, S(m), Acao::Texto, QStringLiteral("OS ") + S(m), QStringLiteral("OS ") + S(m)});
    // The card fees of each brand.
    int n = 0;
    for (const char* b : {"visa_", "master_", "outro_"}) {
        const QString p = S(b);
        const QString cartao = QStringLiteral("tabCartao"), tca = QStringLiteral("parametros_cartao");
        // Counts the brands from 1 and goes into their values so that no brand can pass with
        // another's data: the cash rate is typed as 3,91 for visa_, 3,92 for master_ and 3,93 for
        // outro_.
        ++n;
        c.append({cartao, p + "credito_juro_avista", tca, p + "credito_juro_avista", Acao::Numero,
                  QStringLiteral("3,9%1").arg(n), QStringLiteral("3.9%1").arg(n)});
        // Gives 31, 32 and 33 days for the three brands.
        c.append({cartao, p + "credito_reembolso", tca, p + "credito_reembolso", Acao::Spin,
                  QString::number(30 + n), QString::number(30 + n)});
        // Each brand has three instalment ranges with a start, an end and a rate. For master_ (n =
        // 2) and f = 3 the range is 15 to 17 and the rate "5,32", stored as "5.32".
        for (int f = 1; f <= 3; ++f) {
            const QString de = p + QStringLiteral("credito_parcela%1_de").arg(f);
            const QString ate = p + QStringLiteral("credito_parcela%1_ate").arg(f);
            const QString juro = p + QStringLiteral("credito_juro_parcela%1").arg(f);
            // The starts are 5, 10 and 15 and the ends 7, 12 and 17. They must be items of the
            // list, which legendasEListas finds to run from 1 to 24, or aplica returns false.
            c.append({cartao, de, tca, de, Acao::Lista, QString::number(f * 5), QString::number(f * 5)});
            c.append(
                {cartao, ate, tca, ate, Acao::Lista, QString::number(f * 5 + 2), QString::number(f * 5 + 2)});
            c.append({cartao, juro, tca, juro, Acao::Numero, QStringLiteral("5,%1%2").arg(f).arg(n),
                      QStringLiteral("5.%1%2").arg(f).arg(n)});
        }
        // Typed with one decimal on purpose: "1,2" has to come back as "1.20", hence the zero
        // added to the expected text.
        c.append({cartao, p + "debito_juro", tca, p + "debito_juro", Acao::Numero,
                  QStringLiteral("1,%1").arg(n), QStringLiteral("1.%1").arg(n) + u'0'});
        c.append({cartao, p + "debito_dias_reembolso", tca, p + "debito_dias_reembolso", Acao::Spin,
                  QString::number(n), QString::number(n)});
    }
    // This rate belongs to no brand, so it is added once, after the loop.
    c.append({QStringLiteral("tabCartao"), QStringLiteral("antecipacao_juro"),
              QStringLiteral("parametros_cartao"), QStringLiteral("antecipacao_juro"), Acao::Numero,
              QStringLiteral("2,25"), QStringLiteral("2.25")});
    return c;
}

// Builds one case per check box from both tables, for setting or for clearing. The caption travels
// in valor, where aplica compares it, and esperado takes the text of the state asked for:
// controlar_kits yields "t" when marcar is true and "f" when it is false.
QList<Caso> CasosChecks(bool marcar) {
    QList<Caso> c;
    // The sale table mixes upper and lower case. The control is sought under the name as written,
    // the column under its lower-case form, so TRABALHAR_COM_SERVICOS is read back as
    // trabalhar_com_servicos.
    for (const CheckVenda& k : kChecksVenda)
        c.append({QStringLiteral("tabVenda"), S(k.coluna), QStringLiteral("parametros_venda"),
                  S(k.coluna).toLower(), marcar ? Acao::Marca : Acao::Desmarca, S(k.caption),
                  S(marcar ? k.marcado : k.desmarcado)});
    // Here the column is already written in lower case and is used as it stands.
    for (const CheckOutro& k : kChecksOutros)
        c.append({S(k.pagina), S(k.controle), S(k.tabela), S(k.coluna), marcar ? Acao::Marca : Acao::Desmarca,
                  S(k.caption), S(marcar ? k.marcado : k.desmarcado)});
    // Cleared in the opposite order, so that a box a later one enables is cleared while it still is.
    if (!marcar)
        std::reverse(c.begin(), c.end());
    return c;
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots in the order they are declared.
// itensDoMenu depends on that order, because it needs a screen registry that nobody has filled
// yet. The helpers above the slots are ordinary private members and are not run as tests.
class TstParametrosMovimentacao : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb: null until initTestCase has run, and valid only as long as tdb lives.
    db::Connection* c = nullptr;
    // Holds the key file named in the environment. The folder is deleted together with the test
    // object, so nothing may need the key after that.
    QTemporaryDir dir;
    // Code of the salesperson inserted by initTestCase, the one salesperson code the tests treat
    // as existing.
    int vendedor = 0;
    // The same for the customer; the database gives out both codes, so the tests take them from
    // here and never write them as literals.
    int cliente = 0;

    // Reads one column of a station's row as text, straight from the database and not through the
    // window. The table name is put into the statement by way of db::identifier because a name
    // cannot be a bound parameter; the column is picked from the result afterwards and never
    // enters the SQL.
    QString valor(const QString& tabela, const QString& coluna, int estacao) {
        const auto r =
            c->exec(QStringLiteral("SELECT * FROM %1 WHERE estacao = :e").arg(db::identifier(tabela)),
                    {{QStringLiteral("e"), estacao}});
        // A missing row and a null column get markers of their own, so neither can be mistaken for
        // an empty string that was really stored. falhaAoGravar relies on this one to show that a
        // table was not written.
        if (r.isEmpty())
            return QStringLiteral("<sem linha>");
        // padroesDaTabela expects this marker for a column without a default.
        return r.isNull(0, coluna) ? QStringLiteral("<nulo>") : r.text(0, coluna);
    }
    // Totals the station's rows over the ten tables. It gives a sum only, so which table lacks a
    // row has to be asked through valor.
    qint64 linhas(int estacao) {
        qint64 n = 0;
        for (const QString& t : kTabelas)
            n += c->exec(QStringLiteral("SELECT count(*) FROM %1 WHERE estacao = :e").arg(db::identifier(t)),
                         {{QStringLiteral("e"), estacao}})
                     .integerOr(0, QStringLiteral("count"), 0);
        return n;
    }
    // Opens the window for a station and hands it to the caller, whose unique_ptr destroys it at
    // the end of the scope. Opening the same station again in a new scope is how the tests prove
    // that values come from the database and not from a window still in memory.
    std::unique_ptr<TFrmParametrosMovimentacao> abre(int estacao) {
        auto f = std::make_unique<TFrmParametrosMovimentacao>(*c, estacao);
        // Replaces the machine's printers with two fixed names, so the lists and the cases that
        // pick "Balcao" or "Etiquetas" give the same result on any computer. It is set before
        // show() so that it is in place when the window appears.
        f->ListaImpressoras = [] {
            return QStringList{QStringLiteral("Balcao"), QStringLiteral("Etiquetas")};
        };
        f->resize(1280, 900);
        // The window has to be really visible. Otherwise the later checks that it has closed would
        // pass without proving anything, and boxes could not take the focus.
        f->show();
        return f;
    }
    // Looks a control up by page and name and casts it to the class the caller expects. Many
    // callers use the result at once without testing it, so the warning is what tells which
    // control was being sought when a name is wrong.
    template <class T>
    T* controle(TFrmParametrosMovimentacao& f, const QString& pagina, const QString& nome) {
        // The cast gives null both when there is no such control and when it is of another class;
        // the warning below stands for either case.
        auto* w = qobject_cast<T*>(f.Controle(pagina, nome));
        if (!w)
            qWarning() << "sem controle" << pagina << nome;
        return w;
    }
    // Sets one control as the user would; false when the control is not what the case says.
    bool aplica(TFrmParametrosMovimentacao& f, const Caso& k) {
        // Returning false, instead of checking with QVERIFY in here, lets the caller report page
        // and control. QVERIFY would only leave this helper.
        QWidget* w = f.Controle(k.pagina, k.controle);
        if (!w)
            return false;
        // Brings the control's page to the front, as a user has to do before reaching it.
        f.Paginas->setCurrentWidget(f.Paginas->findChild<QWidget*>(k.pagina));
        switch (k.acao) {
        case Acao::Marca:
        case Acao::Desmarca: {
            auto* ck = qobject_cast<QCheckBox*>(w);
            // A disabled box is refused here because click() does nothing on a disabled button.
            // This is what makes the order of the cases matter.
            if (!ck || ck->text() != k.valor || !ck->isEnabled())
                return false;
            // click() toggles, so it is used only when the state differs; a box already set by a
            // stored value or by another box's rule is left alone. The state is compared again
            // afterwards in case a rule of the window turned it back.
            if (ck->isChecked() != (k.acao == Acao::Marca))
                ck->click();
            return ck->isChecked() == (k.acao == Acao::Marca);
        }
        case Acao::Radio:
            // The named control is the group, and the button is found inside it by its exact
            // caption. A caption no button carries ends in false.
            for (QRadioButton* b : w->findChildren<QRadioButton*>())
                if (b->text() == k.valor) {
                    b->click();
                    return b->isChecked();
                }
            return false;
        case Acao::Lista: {
            auto* cb = qobject_cast<QComboBox*>(w);
            if (!cb)
                return false;
            // For an editable list the text in its edit field is what counts. An unknown item
            // gives index -1, which empties the field, so the comparison then fails.
            if (cb->isEditable()) {
                cb->setCurrentIndex(cb->findText(k.valor));
                return cb->currentText() == k.valor;
            }
            // Without an edit field the index alone tells whether the item exists; -1 clears the
            // selection and is reported as false.
            const int i = cb->findText(k.valor);
            cb->setCurrentIndex(i);
            return i >= 0;
        }
        case Acao::Texto:
        // Numbers are typed like any other text. Turning "2,5" into a value is the window's work
        // and part of what is tested.
        case Acao::Numero: {
            auto* e = qobject_cast<QLineEdit*>(w);
            // The salesperson and customer boxes are disabled until their check boxes are set, so
            // their cases must come after those of the check boxes.
            if (!e || !e->isEnabled())
                return false;
            e->setText(k.valor);
            // setText does not emit editingFinished; Qt sends it when the user presses Enter or
            // leaves the box. It is raised by hand so that the window takes the new text over.
            Q_EMIT e->editingFinished();
            return true;
        }
        case Acao::Spin: {
            auto* s = qobject_cast<QSpinBox*>(w);
            if (!s)
                return false;
            // A value outside the spin box's range is silently moved to the nearest limit and
            // still reported as done. Such a case fails later, when the column is compared with
            // esperado.
            s->setValue(k.valor.toInt());
            return true;
        }
        case Acao::Memo: {
            auto* m = qobject_cast<QPlainTextEdit*>(w);
            if (!m)
                return false;
            // Replaces the whole text, and the edit emits its own textChanged, so no signal has to
            // be raised by hand as for the line edits.
            m->setPlainText(k.valor);
            return true;
        }
        }
        // Reached only by a value outside the enumeration, as each case above returns by itself.
        return false;
    }

private Q_SLOTS:
    // Runs once, before every other slot. What it inserts is relied on by several of them: the two
    // payment plans, one salesperson and one customer.
    void initTestCase() {
        // Set before the database and any window exist, so the key path is already in the
        // environment when a password is first protected or revealed.
        qputenv("TULVAR_KEY_FILE", dir.filePath(QStringLiteral("chave")).toLocal8Bit());
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // legendasEListas expects exactly these two plans in the sale's parcelamento_padrao list,
        // and a catalogue case picks the first. Another plan added here changes that list.
        c->exec(QStringLiteral("INSERT INTO parcelas (descricao) VALUES ('30/60 DIAS'), ('A VISTA')"));
        // RETURNING brings back the code the database gave the row. If no value came back the
        // fallback would be 0, and the tests that type this code would go on with 0.
        vendedor =
            int(c->exec(QStringLiteral("INSERT INTO vendedores (nome) VALUES ('ANA') RETURNING codigo"))
                    .integerOr(0, QStringLiteral("codigo"), 0));
        cliente = int(c->exec(QStringLiteral("INSERT INTO clientes (nome) VALUES ('JOSE') RETURNING codigo"))
                          .integerOr(0, QStringLiteral("codigo"), 0));
    }

    // The menu items open the two settings windows through the screen registry.
    void itensDoMenu() {
        // Holds only while nothing in this process has registered the shell's screens. A slot
        // placed before this one that calls RegistraTelasShell would make it fail.
        QVERIFY(!ItemRegistrado(QStringLiteral("ParametrosMovimentao1")));
        RegistraTelasShell();
        QVERIFY(ItemRegistrado(QStringLiteral("ParametrosMovimentao1")));
        QVERIFY(ItemRegistrado(QStringLiteral("ConfigurarAparnciaDoSistema1")));
        // Menu items are looked up by the item's name, window styles by the name of the window's
        // class. The two windows differ in style: the skin window is an MDI child without a
        // border, the parameters window an ordinary one.
        QCOMPARE(EstiloTela(QStringLiteral("TFrmSkin")), TEstiloTela::FilhaMDISemBorda);
        QCOMPARE(EstiloTela(QStringLiteral("TFrmParametrosMovimentacao")), TEstiloTela::FilhaMDI);
    }

    // Opening a station that has no rows must not create any. The window prepares new rows in
    // memory, and cancelling has to drop them along with whatever was typed.
    void estacaoSemLinhasCancelada() {
        QCOMPARE(linhas(9), 0);
        auto f = abre(9);
        // Each of the window's rows starts as an insert not yet posted, even before the user
        // touches anything. That is why confirming an untouched window still writes all ten.
        for (TLinhaParametros* l : f->Linhas())
            QVERIFY(l->inserindo() && l->pendente());
        // The SMS tab shows empty boxes, and every check box on a text column shows cleared.
        QCOMPARE(controle<QLineEdit>(*f, QStringLiteral("tabEnvioSMS"), QStringLiteral("email"))->text(),
                 QString());
        QCOMPARE(controle<QLineEdit>(*f, QStringLiteral("tabEnvioSMS"), QStringLiteral("senha"))->text(),
                 QString());
        // The table's defaults do not show at this stage: avisar_venda_lancada is cleared here,
        // although padroesDaTabela finds "S" stored for it after a save without edits.
        for (const CheckVenda& k : kChecksVenda)
            QVERIFY2(!controle<QCheckBox>(*f, QStringLiteral("tabVenda"), S(k.coluna))->isChecked(),
                     k.coluna);
        QCOMPARE(f->Paginas->currentIndex(), 0);
        // The order matters beyond looks, because other slots select pages by index: 1 is Venda
        // and 8 is Boleto.
        QStringList abas;
        for (int i = 0; i < f->Paginas->count(); ++i)
            abas << f->Paginas->tabText(i);
        QCOMPARE(abas, QStringList({S("Geral"), S("Venda"), S("Condicional"), S("Orçamentos"),
                                    S("Ordem De Serviço"), S("Cartão"), S("Consulta SPC"), S("Envio de SMS"),
                                    S("Boleto"), S("Balança")}));
        // Types something first, so that cancelling has a change to throw away.
        controle<QLineEdit>(*f, QStringLiteral("tabEnvioSMS"), QStringLiteral("email"))
            ->setText(QStringLiteral("x@y"));
        Q_EMIT controle<QLineEdit>(*f, QStringLiteral("tabEnvioSMS"), QStringLiteral("email"))
            ->editingFinished();
        // Clicks the button itself and does not call CancelarClick, so the link between button and
        // handler is tested too.
        QTest::mouseClick(f->Cancelar, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QCOMPARE(linhas(9), 0);
    }

    // The catalogue: each setting set through its control and read back from its column; the first
    // save inserts the rows of a station that had none, the second (by Esc) updates them.
    void catalogoIdaEVolta() {
        // No answer is scripted: the whole round trip is meant to run without a single prompt.
        test::ScriptedPrompts prompts;
        // Makes sure that the save below really has to insert its rows and does not find older
        // ones.
        QCOMPARE(linhas(7), 0);
        // The check boxes come first because some of them prepare later cases. Two enable the
        // salesperson and customer boxes, and desconto_em_reais turns the discount into reais
        // before "R$ 10,00" is typed.
        QList<Caso> casos = CasosChecks(true) + CasosValores();
        // Added at run time because the code is whatever the database gave the row in
        // initTestCase.
        casos.append({QStringLiteral("tabVenda"), QStringLiteral("codigo_vendedor"),
                      QStringLiteral("parametros_venda"), QStringLiteral("codigo_vendedor"), Acao::Texto,
                      QString::number(vendedor), QString::number(vendedor)});
        casos.append({QStringLiteral("tabVenda"), QStringLiteral("codigo_cliente"),
                      QStringLiteral("parametros_venda"), QStringLiteral("codigo_cliente"), Acao::Texto,
                      QString::number(cliente), QString::number(cliente)});
        {
            // Lives in a scope of its own, so this window is destroyed before the stored values
            // are opened again below.
            auto f = abre(7);
            for (const Caso& k : casos)
                QVERIFY2(aplica(*f, k), qPrintable(k.pagina + u' ' + k.controle));
            QTest::mouseClick(f->Confirmar, Qt::LeftButton);
            QVERIFY(!f->isVisible());
        }
        CONFERE(prompts);
        // Ten is one row for each table in kTabelas.
        QCOMPARE(linhas(7), 10);
        // Columns are read only after all cases were applied and saved together. A control that
        // also writes another setting's column is caught this way, where a check after each step
        // could miss it.
        for (const Caso& k : casos)
            QVERIFY2(
                valor(k.tabela, k.coluna, 7) == k.esperado,
                qPrintable(k.tabela + u'.' + k.coluna + QStringLiteral(": ") + valor(k.tabela, k.coluna, 7)));

        // The values show again when the editor opens on the stored rows.
        auto f = abre(7);
        // The column holds just "03", and the list has to find the full item from that prefix.
        QCOMPARE(controle<QComboBox>(*f, QStringLiteral("tabVenda"), QStringLiteral("porta"))->currentText(),
                 QStringLiteral("03 - Compacta Negrito"));
        // Typed as "1.250,5" and stored as 1250.50, the amount returns with the thousands point
        // and two decimals.
        QCOMPARE(
            controle<QLineEdit>(*f, QStringLiteral("tabGeral"), QStringLiteral("valor_debito_ate1"))->text(),
            QStringLiteral("1.250,50"));
        // The "R$ " is not stored. The window adds it because desconto_em_reais was saved as set;
        // with that box cleared the same amount would carry "% ".
        QCOMPARE(controle<QLineEdit>(*f, QStringLiteral("tabBoleto"), QStringLiteral("valor_porc_desconto"))
                     ->text(),
                 QStringLiteral("R$ 10,00"));
        // The catalogue never clicked this box, only ckSenhaManutencaoOrcamento. It shows set
        // because both read the same column.
        QVERIFY(controle<QCheckBox>(*f, QStringLiteral("tabOrcamentos"),
                                    QStringLiteral("ckSenhaImportarOrcamento"))
                    ->isChecked());
        // These cases run backwards, so ckPermitirAlterarProd is cleared before
        // ckTrabalharServicos. The other way round it would already be disabled and aplica would
        // return false.
        const QList<Caso> limpar = CasosChecks(false);
        for (const Caso& k : limpar)
            QVERIFY2(aplica(*f, k), qPrintable(k.pagina + u' ' + k.controle));
        // Esc on any tab saves all ten rows and closes.
        f->Paginas->setCurrentIndex(8);
        auto* especie = controle<QLineEdit>(*f, QStringLiteral("tabBoleto"), QStringLiteral("especie"));
        especie->setFocus();
        QTest::keyClick(especie, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        for (const Caso& k : limpar)
            QVERIFY2(
                valor(k.tabela, k.coluna, 7) == k.esperado,
                qPrintable(k.tabela + u'.' + k.coluna + QStringLiteral(": ") + valor(k.tabela, k.coluna, 7)));
        // Still ten rows, so the second save changed the existing ones and did not insert them
        // again.
        QCOMPARE(linhas(7), 10);
    }

    // Captions, labels and value lists of the controls.
    void legendasEListas() {
        // Station 8 is opened only to be looked at; no slot saves it.
        auto f = abre(8);
        QCOMPARE(f->windowTitle(), S("Parâmetros Movimentação"));
        QCOMPARE(f->Confirmar->text(), S("&Confirmar"));
        QCOMPARE(f->Cancelar->text(), S("C&ancelar"));
        // Collects a list's items in order. When the control is missing the result is an empty
        // list, so the comparison fails with a readable message and the test does not crash.
        const auto itens = [&](const char* pagina, const char* nome) {
            QStringList l;
            auto* cb = controle<QComboBox>(*f, S(pagina), S(nome));
            for (int i = 0; cb && i < cb->count(); ++i)
                l << cb->itemText(i);
            return l;
        };
        QCOMPARE(itens("tabVenda", "impressora"),
                 QStringList({S("00 - Não Imprimir Recibo"), S("01 - Padrão Windows"),
                              S("02 - Bematech MP20MI"), S("03 - Outra Impressora"), S("04 - Generico"),
                              S("05 - Lx-300"), S("06 - Generica 40 Colunas")}));
        // The consignment list stops at "04 - Generico"; the last two printers of the sale's list
        // are not offered here.
        QCOMPARE(itens("tabCondicional", "impressora"),
                 QStringList({S("00 - Não Imprimir Recibo"), S("01 - Padrão Windows"),
                              S("02 - Bematech MP20MI"), S("03 - Outra Impressora"), S("04 - Generico")}));
        QCOMPARE(itens("tabOrdemServico", "porta"),
                 QStringList({S("LPT1"), S("LPT2"), S("COM1"), S("COM2"), S("COM3"), S("COM4")}));
        // The name porta covers two different things. On the sale tab it lists print sizes, while
        // the service-order tab above lists LPT and COM ports.
        QCOMPARE(itens("tabVenda", "porta"),
                 QStringList({S("01 - Normal"), S("02 - Compacta"), S("03 - Compacta Negrito")}));
        // These are the two plans inserted by initTestCase; the printers below come from the list
        // set in abre.
        QCOMPARE(itens("tabVenda", "parcelamento_padrao"), QStringList({S("30/60 DIAS"), S("A VISTA")}));
        QCOMPARE(itens("tabVenda", "outra_impressora"), QStringList({S("Balcao"), S("Etiquetas")}));
        QCOMPARE(itens("tabOrcamentos", "outra_impressora"), QStringList({S("Balcao"), S("Etiquetas")}));
        QCOMPARE(itens("tabBoleto", "aceite"), QStringList({S("SIM"), S("NÃO")}));
        QCOMPARE(itens("tabBoleto", "layout"),
                 QStringList({S("Carne"), S("Fatura"), S("Padrao"), S("PadraoEntrega")}));
        QStringList parcelas;
        for (int i = 1; i <= 24; ++i)
            parcelas << QString::number(i);
        QCOMPARE(itens("tabCartao", "master_credito_parcela2_de"), parcelas);
        // Returns the group's title followed by the captions of its buttons. A missing group gives
        // a list holding one empty string, which matches none of the expected ones.
        const auto grupo = [&](const char* pagina, const char* nome) {
            auto* g = controle<QGroupBox>(*f, S(pagina), S(nome));
            QStringList l{g ? g->title() : QString()};
            for (QRadioButton* b : g ? g->findChildren<QRadioButton*>() : QList<QRadioButton*>())
                l << b->text();
            return l;
        };
        // The title is compared exactly, including the space at its end.
        QCOMPARE(grupo("tabVenda", "bloquear_cliente"),
                 QStringList({S("Bloquear Cliente Com Situação Irregular? "), S("Sim"), S("Não"),
                              S("Não mostrar Bloqueio")}));
        QCOMPARE(grupo("tabGeral", "modo_arredondamento"),
                 QStringList({S("Valor Total Produto Modo"), S("Arredondamento"), S("Truncamento")}));
        QCOMPARE(grupo("tabCondicional", "preco_v_p"),
                 QStringList({S("Buscar Preço à"), S("VISTA"), S("PRAZO")}));
        QCOMPARE(grupo("tabBoleto", "TIPO_DIAS_PROTESTO"),
                 QStringList({S("Protestar Dias"), S("Corridos"), S("Úteis")}));
        QCOMPARE(grupo("tabConsultaSPC", "exibebotaovenda"),
                 QStringList({S("Mostrar Botão de Consulta na Venda?"), S("Sim"), S("Não")}));
        // The labels each box stands under.
        QStringList rotulos;
        // Labels are gathered from the whole window, so the check proves that each text exists
        // somewhere and not which box it belongs to. A text used on several tabs, such as "Porta",
        // counts as present after one match.
        for (QLabel* l : f->findChildren<QLabel*>())
            rotulos << l->text();
        for (const char* r : {"Status",
                              "Parcelamento Padrão Para Vendas A Prazo",
                              "Prazo Maior Que",
                              "% Juros",
                              "Nº de Vias(Imprimir)",
                              "Impressora De Recibos",
                              "Outra Impressora",
                              "Tamanho da Fonte",
                              "Total % Desconto Permitido",
                              "Dias de Carência",
                              "QTD Linhas Pular",
                              "Porta",
                              "QTD Dias Validade Preços",
                              "Reembolso",
                              "Dias",
                              "Parcelas de",
                              "Até",
                              "% Juro",
                              "Quantidade de Dias Para Reembolso",
                              "Código de Acesso",
                              "Senha de Acesso",
                              "Código da Consulta",
                              "EMAIL",
                              "Espécie Docto",
                              "Aceite",
                              "Moeda",
                              "Carteira",
                              "Mora",
                              "Multa",
                              "Desconto",
                              "Abatimento",
                              "Dias Protestar",
                              "(+) Dias Multa",
                              "(-) Dias Desconto",
                              "(-) Dias Abatimento",
                              "Layout",
                              "Mensagem",
                              "Pasta onde Serão Salvos os Arquivos de Bancos",
                              "Número Identificador Código Balança",
                              "Posição Inicial Código Produto Na Etiqueta Da Balança",
                              "Tamanho Do Código Produto Na Etiqueta Da Balança",
                              "Posição Inicial Valor Total Produto Na Etiqueta Da Balança",
                              "Tamanho Do Valor Total Produto Na Etiqueta Da Balança"})
            QVERIFY2(rotulos.contains(S(r)), r);
        QStringList grupos;
        // The comparison is exact, so the two "Mensagem Do Cupom De Recibo" titles, one with a
        // space at the end and one without, must both be there.
        for (QGroupBox* g : f->findChildren<QGroupBox*>())
            grupos << g->title();
        for (const char* g :
             {"Débito Até", "Mensagem Do Cupom De Recibo ", "Mensagem Do Cupom De Recibo",
              "Usar Impressora Etiqueta", "Tipo De Juros Aplicar Nas Parcelas", "Mensagem Comunicado 1",
              "Mensagem Comunicado 2", "Opções de Cartão de Crédito", "À Vista", "Parcelado",
              "Opções de Cartão de Débito", "Antecipação", "Dados do Login", "Códigos Instruções",
              "Bloquear Cliente Com Situação Irregular", "Exibir Status Débito Cliente",
              "Permitir Alterar Preço Unitário Do Produto"})
            QVERIFY2(grupos.contains(S(g)), g);
        // The lengths of the columns behind the boxes.
        QCOMPARE(controle<QLineEdit>(*f, S("tabVenda"), S("codigo_vendedor"))->maxLength(), 9);
        QCOMPARE(controle<QLineEdit>(*f, S("tabVenda"), S("acima_prazo"))->maxLength(), 3);
        // The service-order messages take at most 53 characters. The limit belongs to the box, so
        // a longer text would be cut as it is entered.
        QCOMPARE(controle<QLineEdit>(*f, S("tabOrdemServico"), S("mensagem6"))->maxLength(), 53);
        QCOMPARE(controle<QLineEdit>(*f, S("tabConsultaSPC"), S("senha_acesso"))->echoMode(),
                 QLineEdit::Password);
        QCOMPARE(controle<QLineEdit>(*f, S("tabEnvioSMS"), S("senha"))->echoMode(), QLineEdit::Password);
        // Closes without saving, called directly because the button's wiring is not the subject
        // here.
        f->CancelarClick();
    }

    // Checks how controls act on one another, reading the window's rows in memory with nothing
    // saved. Most boxes are changed with setChecked, which emits toggled but not clicked, so a
    // rule tied to clicked alone would not fire here.
    void regrasDosControles() {
        auto f = abre(10);
        const QString v = QStringLiteral("tabVenda");
        // Second copy as an order also asks about the second copy; clearing it changes nothing else.
        auto* segunda = controle<QCheckBox>(*f, v, QStringLiteral("segunda_via_pedido"));
        auto* pergunta = controle<QCheckBox>(*f, v, QStringLiteral("pergunta_imprimir_segunda_via"));
        segunda->setChecked(true);
        QVERIFY(pergunta->isChecked());
        // The column of the other box has changed in memory too, not only its mark on the screen.
        QCOMPARE(f->ParametrosVenda.texto(QStringLiteral("pergunta_imprimir_segunda_via")),
                 QStringLiteral("t"));
        segunda->setChecked(false);
        QVERIFY(pergunta->isChecked());
        // Cleared by hand first, so that if the next change applied the rule wrongly the box would
        // be seen set again.
        pergunta->setChecked(false);
        controle<QCheckBox>(*f, v, QStringLiteral("OMITIR_DOCS"))->setChecked(true);
        QVERIFY(!pergunta->isChecked()); // re-applies the rule only: the second copy is off
        // The salesperson and customer boxes follow their check boxes.
        auto* cv = controle<QLineEdit>(*f, v, QStringLiteral("codigo_vendedor"));
        QVERIFY(!cv->isEnabled());
        // Setting the box is enough to enable the code field at once; no save or reopening is
        // needed.
        controle<QCheckBox>(*f, v, QStringLiteral("iniciar_codigo_vendedor"))->setChecked(true);
        QVERIFY(cv->isEnabled());
        auto* cc = controle<QLineEdit>(*f, v, QStringLiteral("codigo_cliente"));
        QVERIFY(!cc->isEnabled());
        controle<QCheckBox>(*f, v, QStringLiteral("iniciar_codigo_cliente"))->setChecked(true);
        QVERIFY(cc->isEnabled());
        // Quotes: services enable the service-name box; the two password boxes are one column.
        const QString o = QStringLiteral("tabOrcamentos");
        auto* trabalhar = controle<QCheckBox>(*f, o, QStringLiteral("ckTrabalharServicos"));
        auto* nomeServico = controle<QCheckBox>(*f, o, QStringLiteral("ckPermitirAlterarProd"));
        QVERIFY(!nomeServico->isEnabled());
        // Clicked twice, once on and once off, to show that the dependent box is enabled and
        // disabled again each time.
        trabalhar->click();
        QVERIFY(nomeServico->isEnabled());
        trabalhar->click();
        QVERIFY(!nomeServico->isEnabled());
        // Tested in both directions: setting the import box sets the maintenance box, and clearing
        // the maintenance box clears the import box.
        controle<QCheckBox>(*f, o, QStringLiteral("ckSenhaImportarOrcamento"))->setChecked(true);
        QVERIFY(controle<QCheckBox>(*f, o, QStringLiteral("ckSenhaManutencaoOrcamento"))->isChecked());
        controle<QCheckBox>(*f, o, QStringLiteral("ckSenhaManutencaoOrcamento"))->setChecked(false);
        QVERIFY(!controle<QCheckBox>(*f, o, QStringLiteral("ckSenhaImportarOrcamento"))->isChecked());
        // "Não mostrar Bloqueio" stores B and leaves the check box cleared; the check box then stores S.
        auto* rg = controle<QGroupBox>(*f, o, QStringLiteral("rgBloquearCliente"));
        auto* ck = controle<QCheckBox>(*f, o, QStringLiteral("ckBloquearCliente"));
        for (QRadioButton* b : rg->findChildren<QRadioButton*>())
            if (b->text() == S("Não mostrar Bloqueio"))
                b->click();
        QCOMPARE(f->ParametrosOrcamentos.texto(QStringLiteral("bloquear_cliente")), QStringLiteral("B"));
        QVERIFY(!ck->isChecked());
        ck->setChecked(true);
        QCOMPARE(f->ParametrosOrcamentos.texto(QStringLiteral("bloquear_cliente")), QStringLiteral("S"));
        // The group follows the check box: "Sim" must be the one button on, and "Não mostrar
        // Bloqueio" is off again.
        for (QRadioButton* b : rg->findChildren<QRadioButton*>())
            QCOMPARE(b->isChecked(), b->text() == S("Sim"));
        // Consignments propose "N" on their empty radio groups; the sale's interest kind proposes "S".
        QCOMPARE(f->ParametrosCondicional.texto(QStringLiteral("bloquear_cliente")), QStringLiteral("N"));
        QCOMPARE(f->ParametrosVenda.texto(QStringLiteral("tipo_juros")), QStringLiteral("S"));
        // The boleto discount shows reais or percent.
        auto* desconto =
            controle<QLineEdit>(*f, QStringLiteral("tabBoleto"), QStringLiteral("valor_porc_desconto"));
        // With desconto_em_reais not set, an empty discount is shown as a percentage of zero.
        // Setting the box changes only the prefix, to "R$ 0,00".
        QCOMPARE(desconto->text(), QStringLiteral("% 0,00"));
        controle<QCheckBox>(*f, QStringLiteral("tabBoleto"), QStringLiteral("desconto_em_reais"))
            ->setChecked(true);
        QCOMPARE(desconto->text(), QStringLiteral("R$ 0,00"));
        // The bank-files folder comes from the folder chooser, starting at the program's folder.
        QString inicial;
        // Stands in for the folder dialog, which would wait for a user. It records the folder it
        // is offered and returns a fixed one; as it keeps a reference to inicial, it may only be
        // called while this slot runs.
        f->EscolhePasta = [&inicial](QWidget*, const QString& i) {
            inicial = i;
            return QStringLiteral("/srv/remessas");
        };
        controle<QAbstractButton>(*f, QStringLiteral("tabBoleto"), QStringLiteral("path_bancosBotao"))
            ->click();
        // This starting folder applies while no folder is stored yet, as here with a new row.
        QCOMPARE(inicial, QCoreApplication::applicationDirPath());
        QCOMPARE(f->ParametrosBoleto.texto(QStringLiteral("path_bancos")), QStringLiteral("/srv/remessas"));
        // Enter moves the focus on and is swallowed.
        auto* m1 = controle<QLineEdit>(*f, v, QStringLiteral("mensagem1"));
        // Page 1 is the sale tab, which has to be in front before mensagem1 can take the focus.
        f->Paginas->setCurrentIndex(1);
        m1->setFocus();
        // Confirms that the box really had the focus. Without this, the check after the key press
        // would pass even if the key did nothing.
        QCOMPARE(f->focusWidget(), m1);
        QTest::keyClick(m1, Qt::Key_Return);
        QVERIFY(f->focusWidget() != m1);
        QCOMPARE(m1->text(), QString());
        f->CancelarClick();
        // Rows proposed or edited in memory must not have reached the database on the way.
        QCOMPARE(linhas(10), 0);
    }

    // Covers the three outcomes of leaving a code box: a number that does not exist, a text that
    // is not a number, and a valid code.
    void codigosValidados() {
        auto f = abre(11);
        const QString v = QStringLiteral("tabVenda");
        // Both code boxes are disabled in a new row until their check boxes are set.
        controle<QCheckBox>(*f, v, QStringLiteral("iniciar_codigo_vendedor"))->setChecked(true);
        controle<QCheckBox>(*f, v, QStringLiteral("iniciar_codigo_cliente"))->setChecked(true);
        // The script is created anew for each box, so each one has to raise its own message.
        for (const char* nome : {"codigo_vendedor", "codigo_cliente"}) {
            test::ScriptedPrompts prompts;
            // Has to be scripted before editingFinished is raised, since the prompt appears while
            // that signal is being handled.
            prompts.expect(S("Código Não Encontrado !"));
            auto* e = controle<QLineEdit>(*f, v, S(nome));
            e->setText(QStringLiteral("999999"));
            Q_EMIT e->editingFinished();
            CONFERE(prompts);
            // A refused code is removed from the box and leaves the column null, not 0 and not the
            // code typed.
            QCOMPARE(e->text(), QString());
            QVERIFY(f->ParametrosVenda.nulo(S(nome)));
        }
        {
            test::ScriptedPrompts prompts;
            // Text that is no whole number gets a different message from an unknown code, and the
            // message quotes the text. The leading "12" must not be taken as a code.
            prompts.expect(QStringLiteral("'12a' não é um valor inteiro válido"));
            auto* e = controle<QLineEdit>(*f, v, QStringLiteral("codigo_vendedor"));
            e->setText(QStringLiteral("12a"));
            Q_EMIT e->editingFinished();
            CONFERE(prompts);
            QVERIFY(f->ParametrosVenda.nulo(QStringLiteral("codigo_vendedor")));
        }
        {
            // After two refusals the same box must still accept a good code, this time with no
            // prompt scripted.
            test::ScriptedPrompts prompts;
            auto* e = controle<QLineEdit>(*f, v, QStringLiteral("codigo_vendedor"));
            e->setText(QString::number(vendedor));
            Q_EMIT e->editingFinished();
            QVERIFY(prompts.verify());
            // The value is held in the row as an integer, not as the text that was typed.
            QCOMPARE(f->ParametrosVenda.inteiro(QStringLiteral("codigo_vendedor")),
                     std::optional<qint64>(vendedor));
        }
        f->CancelarClick();
    }

    // Untouched columns of a new row take the table's defaults; a row copied from station 1
    // shows station 1's values instead.
    void padroesDaTabela() {
        {
            // Confirmed without touching any control, so the values checked below were not entered
            // by anyone.
            auto f = abre(12);
            f->ConfirmarClick();
        }
        // A default applies only when the INSERT leaves the column out; an explicit null would be
        // stored as null. Finding 3.80 here shows that untouched columns are not sent.
        QCOMPARE(valor(QStringLiteral("parametros_cartao"), QStringLiteral("visa_credito_juro_avista"), 12),
                 QStringLiteral("3.80"));
        QCOMPARE(valor(QStringLiteral("parametros_cartao"), QStringLiteral("outro_credito_parcela3_ate"), 12),
                 QStringLiteral("12"));
        // This column has no default, so an untouched one stays null.
        QCOMPARE(valor(QStringLiteral("parametros_cartao"), QStringLiteral("visa_debito_juro"), 12),
                 QStringLiteral("<nulo>"));
        QCOMPARE(valor(QStringLiteral("parametros_spc"), QStringLiteral("codigo_consulta"), 12),
                 QStringLiteral("757"));
        QCOMPARE(valor(QStringLiteral("parametros_boleto"), QStringLiteral("layout"), 12),
                 QStringLiteral("Padrao"));
        QCOMPARE(valor(QStringLiteral("parametros_balanca"), QStringLiteral("posicao_inicial_valor"), 12),
                 QStringLiteral("8"));
        QCOMPARE(valor(QStringLiteral("parametros_venda"), QStringLiteral("avisar_venda_lancada"), 12),
                 QStringLiteral("S"));
        // The same setting exists in the sale table as "S" or "N"; the quote table keeps it as a
        // boolean, hence "t".
        QCOMPARE(
            valor(QStringLiteral("parametros_orcamento"), QStringLiteral("permitir_produto_sem_estoque"), 12),
            QStringLiteral("t"));
        // Now that the row exists, the window shows the defaults the database filled in, in its
        // own formats: 4,60 with a comma for the rate, and a plain item or number in the lists and
        // spin boxes.
        auto f = abre(12);
        QCOMPARE(controle<QLineEdit>(*f, QStringLiteral("tabCartao"),
                                     QStringLiteral("master_credito_juro_parcela2"))
                     ->text(),
                 QStringLiteral("4,60"));
        QCOMPARE(
            controle<QComboBox>(*f, QStringLiteral("tabCartao"), QStringLiteral("visa_credito_parcela1_de"))
                ->currentText(),
            QStringLiteral("2"));
        QCOMPARE(controle<QSpinBox>(*f, QStringLiteral("tabBalanca"), QStringLiteral("posicao_final_valor"))
                     ->value(),
                 5);
        QCOMPARE(
            controle<QComboBox>(*f, QStringLiteral("tabBoleto"), QStringLiteral("layout"))->currentText(),
            QStringLiteral("Padrao"));
        f->CancelarClick();
    }

    // Follows two passwords from the box to the column and back: stored protected, shown readable
    // in the window again, and left alone by a save that changes nothing.
    void senhasProtegidas() {
        {
            auto f = abre(13);
            auto* spc =
                controle<QLineEdit>(*f, QStringLiteral("tabConsultaSPC"), QStringLiteral("senha_acesso"));
            spc->setText(QStringLiteral("spc#2024"));
            Q_EMIT spc->editingFinished();
            auto* sms = controle<QLineEdit>(*f, QStringLiteral("tabEnvioSMS"), QStringLiteral("senha"));
            // A longer text of 29 characters, to show that such a length also survives protection
            // and comes back whole.
            sms->setText(QStringLiteral("sms-senha-de-trinta-caractere"));
            Q_EMIT sms->editingFinished();
            f->ConfirmarClick();
        }
        // Read by SQL and not through the window, which would show the password already revealed.
        const QString spc = valor(QStringLiteral("parametros_spc"), QStringLiteral("senha_acesso"), 13);
        const QString sms = valor(QStringLiteral("parametros_sms"), QStringLiteral("senha"), 13);
        // Both halves are needed: the text has the protected form, and the password does not
        // appear inside it.
        QVERIFY(EhSegredoProtegido(spc) && !spc.contains(QStringLiteral("spc#2024")));
        QVERIFY(EhSegredoProtegido(sms) && !sms.contains(QStringLiteral("sms-senha")));
        // The result is an optional, so a text that cannot be revealed fails the comparison and
        // cannot pass as an empty password.
        QCOMPARE(RevelaSegredo(spc), std::optional<QString>(QStringLiteral("spc#2024")));
        {
            auto f = abre(13);
            QCOMPARE(controle<QLineEdit>(*f, QStringLiteral("tabConsultaSPC"), QStringLiteral("senha_acesso"))
                         ->text(),
                     QStringLiteral("spc#2024"));
            QCOMPARE(controle<QLineEdit>(*f, QStringLiteral("tabEnvioSMS"), QStringLiteral("senha"))->text(),
                     QStringLiteral("sms-senha-de-trinta-caractere"));
            f->ConfirmarClick(); // nothing changed: the stored texts stay as they are
        }
        // The stored text must be identical, not just reveal the same password. A save that
        // protected the unchanged password anew could yield a different text.
        QCOMPARE(valor(QStringLiteral("parametros_spc"), QStringLiteral("senha_acesso"), 13), spc);
        // An older installation's clear password is read, and stored protected at the next save.
        c->exec(QStringLiteral(
            "INSERT INTO parametros_sms (estacao, email, senha) VALUES (14, 'a@b', 'antiga')"));
        {
            auto f = abre(14);
            QCOMPARE(controle<QLineEdit>(*f, QStringLiteral("tabEnvioSMS"), QStringLiteral("senha"))->text(),
                     QStringLiteral("antiga"));
            // No box was edited, yet this save has to rewrite the password because the stored one
            // was in clear form. At station 13 above, the already protected text had to stay as it
            // was.
            f->ConfirmarClick();
        }
        // Being recognised as protected is not enough, so the text is also revealed and compared
        // with the password the row held before.
        const QString refeita = valor(QStringLiteral("parametros_sms"), QStringLiteral("senha"), 14);
        QVERIFY(EhSegredoProtegido(refeita));
        QCOMPARE(RevelaSegredo(refeita), std::optional<QString>(QStringLiteral("antiga")));
    }

    // A post that fails keeps the window open; the rows posted before it stay saved.
    void falhaAoGravar() {
        // Lets the test make exactly one table refuse its row, and only for one text. PostgreSQL
        // also checks the rows already there when the constraint is added; the one saved by
        // catalogoIdaEVolta holds another message, so the statement goes through.
        c->exec(QStringLiteral(
            "ALTER TABLE parametros_os ADD CONSTRAINT os_teste CHECK (mensagem1 IS DISTINCT FROM 'RECUSA')"));
        auto f = abre(15);
        auto* geral =
            controle<QLineEdit>(*f, QStringLiteral("tabGeral"), QStringLiteral("valor_debito_ate1"));
        // Goes into the table posted before the service orders, to have a row whose survival can
        // be checked after the failure.
        geral->setText(QStringLiteral("10"));
        Q_EMIT geral->editingFinished();
        auto* m = controle<QLineEdit>(*f, QStringLiteral("tabOrdemServico"), QStringLiteral("mensagem1"));
        m->setText(QStringLiteral("RECUSA"));
        Q_EMIT m->editingFinished();
        // A start value the window would never pass, so "not called" can be told apart from a call
        // with any real value.
        QString mecanico = QStringLiteral("<não chamado>");
        // Called by the window after a save. It keeps a reference to mecanico, so it may only run
        // while this slot does.
        f->AoGravar = [&mecanico](const QString& v) { mecanico = v; };
        {
            test::ScriptedPrompts prompts;
            // Only the constraint's name is expected, because the wording around it comes from the
            // database server.
            prompts.expectContaining(QStringLiteral("os_teste"));
            f->ConfirmarClick();
            CONFERE(prompts);
        }
        QVERIFY(f->isVisible());
        QCOMPARE(mecanico, QStringLiteral("<não chamado>"));
        // Saved although the whole action failed: the rows are not posted as one transaction.
        QCOMPARE(
            valor(QStringLiteral("parametros_gerais_movimento"), QStringLiteral("valor_debito_ate1"), 15),
            QStringLiteral("10.00"));
        QCOMPARE(valor(QStringLiteral("parametros_os"), QStringLiteral("mensagem1"), 15),
                 QStringLiteral("<sem linha>"));
        // Saving stops at the first failure, so the table after the service orders was not
        // reached. Any column would do here, since the marker tells that the row itself is
        // missing.
        QCOMPARE(valor(QStringLiteral("parametros_spc"), QStringLiteral("estacao"), 15),
                 QStringLiteral("<sem linha>"));
        // The same window is used again after the failure. It has to post the refused row and the
        // ones after it.
        m->setText(QStringLiteral("ACEITA"));
        Q_EMIT m->editingFinished();
        f->ConfirmarClick();
        QVERIFY(!f->isVisible());
        QCOMPARE(valor(QStringLiteral("parametros_os"), QStringLiteral("mensagem1"), 15),
                 QStringLiteral("ACEITA"));
        // Ten and not more: the rows already stored by the first attempt were not inserted a
        // second time.
        QCOMPARE(linhas(15), 10);
        // The new sale row took the column's default.
        QCOMPARE(mecanico, QStringLiteral("N"));
        // The database serves the whole run, so a slot added after this one would otherwise still
        // meet the constraint.
        c->exec(QStringLiteral("ALTER TABLE parametros_os DROP CONSTRAINT os_teste"));
    }
};

QTEST_MAIN(TstParametrosMovimentacao)
#include "tst_parametrosmovimentacao.moc"
