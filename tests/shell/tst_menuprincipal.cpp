/*
 * Drives the main window made by JanelaTeste and checks its menu tree, its shortcuts, the items
 * each business type shows, the toolbar, the wallpaper's popup menu and the agenda panel. An
 * item's component name ties these together: screens and commands are registered under it, rights
 * are granted by it, and buttons and popup items lead to the same item. Registrations live outside
 * the window, so they are removed after use, while menu state and log start afresh with each
 * JanelaTeste. A button's state is looked at after HabilitaBarraFerramentas or
 * AplicaMenusAposLogin has run on the current registrations.
 */
#include "shell/BarraFerramentas.h"
#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ScriptedPrompts.h"

#include <QFrame>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace tulvar;
using test::JanelaTeste;
using test::ScriptedPrompts;

namespace {
// One row of the expected menu, which arvoreCompleta turns into one line of text, such as
// "&Cadastro > Bancos|Banco1|". A submenu has a row of its own ahead of its children, so a new
// item goes at the place where a depth-first walk meets it.
struct ItemEsperado {
    const char* caminho; // the captions from the menu bar down, " > " between them
    // The action's objectName. Names keep their odd spellings, since registrations and rights look
    // the item up by this exact text; correcting one here alone would break arvoreCompleta.
    // Captions may repeat, names may not.
    const char* nome;
    // The shortcut in Qt's portable form, such as "Ctrl+F6", or empty for an item without one. Two
    // rows carry "Ctrl+P", and primeiroDeDoisAtalhosIguaisVence settles which of them gets the
    // key.
    const char* atalho;
};

// The main menu as the user sees it, in order.
const ItemEsperado kArvore[] = {
    {"&Cadastro", "MnuCadastro", ""},
    {"&Cadastro > Apartamentos", "Apartamentos1", ""},
    {"&Cadastro > Apartamentos > Cadastro de Apartamentos", "CadastrodeApartamentos1", ""},
    {"&Cadastro > Bancos", "Banco1", ""},
    {"&Cadastro > Bancos > Cadastro de &Contas", "Contas1", ""},
    {"&Cadastro > Bancos > &Lançamentos", "Lanamentos1", ""},
    {"&Cadastro > Bancos > &Extrato de Movimentação", "ExtratodeMovimentao1", ""},
    {"&Cadastro > Bancos > &Relatório de Cheques", "RelatoriodeCheques1", ""},
    {"&Cadastro > &Clientes", "Clientes1", ""},
    {"&Cadastro > &Clientes > &Cadastro De Clientes", "CadastroDeClientes1", ""},
    {"&Cadastro > &Clientes > Cadastro de &Grupos Clientes", "CadastrodeGruposClientes1", ""},
    {"&Cadastro > &Clientes > &Relatório De Clientes", "RelatrioDeClientes1", ""},
    {"&Cadastro > &Clientes > Impressão de Etiquetas", "ImpressodeEtiquetas1", ""},
    {"&Cadastro > &Clientes > Impressão de Etiquetas > Etiq&uetas Para Cobrança (Matricial)",
     "EtiquetasParaCobrana1", ""},
    {"&Cadastro > &Clientes > Impressão de Etiquetas > Eti&quetas Para Clientes (Matricial)",
     "EtiquetasParaClientes1", ""},
    {"&Cadastro > &Clientes > Impressão de Etiquetas > Et&iquetas Para Filhos Aniversariantes (Matricial)",
     "EtiquetasParaDeFilhosAniversariantes1", ""},
    {"&Cadastro > &Clientes > Impressão de Etiquetas > E&tiquetas Para Aniversariantes (Matricial)",
     "EtiquetasParaAniversariantes1", ""},
    {"&Cadastro > &Clientes > Impressão de Etiquetas > Etiquetas Para Impressora Jato de Tinta",
     "EtiquetasParaImpressoraJatodeTinta1", ""},
    {"&Cadastro > &Fornecedores", "Fornecedores1", ""},
    {"&Cadastro > &Fornecedores > &Cadastro De Fornecedores", "CadastroDeFornecedores1", ""},
    {"&Cadastro > &Fornecedores > &Relatório de Fornecedores", "RelatriodeFornecedores1", ""},
    {"&Cadastro > Mecânico", "Mecanico1", ""},
    {"&Cadastro > Mecânico > Cadastro de Mecânico", "Cadastro2", ""},
    {"&Cadastro > Mecânico > Relatório de Mecânicos", "RelatrioMecnicos1", ""},
    {"&Cadastro > Transportadoras", "ransportadoras1", ""},
    {"&Cadastro > Transportadoras > Cadastro de Transportadoras", "CadastrodeTransportadoras1", ""},
    {"&Cadastro > Transportadoras > Relatório de Transportadoras", "RelatriodeTransportadoras1", ""},
    {"&Cadastro > P&arcelas", "Parcelas1", ""},
    {"&Cadastro > P&arcelas > &Fichário De Parcelas", "FichrioDeParcelas1", ""},
    {"&Cadastro > &Produtos", "Produtos1", ""},
    {"&Cadastro > &Produtos > &Cadastro De Produtos", "CadastroDeProdutos1", ""},
    {"&Cadastro > &Produtos > Cadastro &Grupo", "CadastroGrupo1", ""},
    {"&Cadastro > &Produtos > Cadastro &Sub Grupo", "CadastroSubgrupo1", ""},
    {"&Cadastro > &Produtos > Cadastro De Cores", "CadastroCores1", ""},
    {"&Cadastro > &Produtos > Cadastro De Tamanhos", "CadastrodeTamanhos1", ""},
    {"&Cadastro > &Produtos > Cadastro de Tabelas de Preços", "CadastrodeTabelasdePreos1", ""},
    {"&Cadastro > &Produtos > Cadastro de Marca", "CadastrodeMarca1", ""},
    {"&Cadastro > &Produtos > Atualizar Valor dos Produtos", "AtualizarValordosProdutos1", ""},
    {"&Cadastro > &Produtos > Alterar Produtos por Grupo", "AlterarProdutosporGrupo1", ""},
    {"&Cadastro > &Produtos > Unidade de Medida", "UnidadedeMedida1", ""},
    {"&Cadastro > &Produtos > Importar Arquivo ABCPharma", "ImportarArquivoABCPharma1", ""},
    {"&Cadastro > &Produtos > &Manutenção De Produtos", "ManutenoDeProdutos1", ""},
    {"&Cadastro > &Produtos > &Entrada De Produtos", "EntradaDeProdutos1", ""},
    {"&Cadastro > &Produtos > E&xtrato De Produtos", "ExtratoDeProdutos1", ""},
    {"&Cadastro > &Produtos > C&onsulta De Preço Produtos", "MnuConsultaPrecoProdutos", "Ctrl+P"},
    {"&Cadastro > &Produtos > Salvar Estoque Atual e Gerar Inventário", "SalvaEstoqueAtual1", ""},
    {"&Cadastro > &Produtos > Histórico do Estoque", "HistricodoEstoque1", ""},
    {"&Cadastro > &Produtos > &Aliquotas", "Aliquotas1", ""},
    {"&Cadastro > &Produtos > &Aliquotas > &Cadastro De Aliquotas", "CadastroDeAliquotas1", ""},
    {"&Cadastro > &Produtos > &Aliquotas > &Relatório De Aliquotas", "RelatrioDeAliquotas1", ""},
    {"&Cadastro > &Produtos > &Impressão de Etiquetas de Código de Barras",
     "ImpressodeEtoquetasdeCdigodeBarrasProdutos1", ""},
    {"&Cadastro > &Produtos > &Impressão de Etiquetas de Código de Barras > &Impressão de Etiquetas "
     "Matricial",
     "Impresso1", ""},
    {"&Cadastro > &Produtos > &Impressão de Etiquetas de Código de Barras > Impressão de  Etiquetas Jato de "
     "Tinta",
     "ImpressodeEtiquetasJatodeTinta1", ""},
    {"&Cadastro > &Produtos > &Impressão de Etiquetas de Código de Barras > &Impressão de Etiquetas [Argox] "
     "e [Zebra]",
     "ImpressodeEtiquetasdeGongulasArgox1", ""},
    {"&Cadastro > &Produtos > Balanças", "Balanas1", ""},
    {"&Cadastro > &Produtos > Balanças > Exportar Produtos para Balanças Filizola (Smart Editor)",
     "ExportarProdutosparaBalanasFilizolaSmartEditor1", ""},
    {"&Cadastro > &Produtos > Balanças > Exportar Produtos Para Balanças Toledo",
     "ExportarProdutosParaBalanasToledo1", ""},
    {"&Cadastro > &Produtos > &Relatórios", "Relatorios1", ""},
    {"&Cadastro > &Produtos > &Relatórios > Rela&tórios de Estoque", "RelatrioPosioEstoque1", ""},
    {"&Cadastro > &Produtos > &Relatórios > Relatório Compras e Vendas", "RelatrioPosioDeVendas1", ""},
    {"&Cadastro > &Produtos > &Relatórios > Relatório de Produtos Lote Validade",
     "RelatriodeProdutosLoteValidade1", ""},
    {"&Cadastro > &Produtos > &Relatórios > Rel&atório De Lista De Preço Produtos",
     "RelatrioDeListaDePreoProdutos1", ""},
    {"&Cadastro > &Produtos > &Relatórios > &Relatório de Tributação dos Produtos",
     "RelatriodeTributaodosProdutos1", ""},
    {"&Cadastro > &Produtos > &Relatórios > &Relatório de Produtos por Fornecedor",
     "RelatriodeProdutosporFornecedor1", ""},
    {"&Cadastro > &Produtos > &Relatórios > Relatório Produtos Negativos/Não Vendidos",
     "RelatrioProdutosNegativosNaoVendidos", ""},
    {"&Cadastro > &Produtos > &Relatórios > Relatório Compra/Pedido de Compra",
     "RelatrioCompraPedidodeCompra", ""},
    {"&Cadastro > &Produtos > &Relatórios > Relatório de Alteração de Preço", "RelatorioAlteracaoPreco", ""},
    {"&Cadastro > &Produtos > &Relatórios > Relatório Registro de Inventário", "RelatrioRegistrodeInventrio1",
     ""},
    {"&Cadastro > &Produtos > Vasilhames", "Vasilhames1", ""},
    {"&Cadastro > Serviços", "Servios1", ""},
    {"&Cadastro > Serviços > Cadastro de Serviços", "Cadastro1", ""},
    {"&Cadastro > Serviços > Relatório de Serviços", "RelatriodeServios1", ""},
    {"&Cadastro > Serviços > Relatório de Serviços Efetuados", "RelatriodeServiosEfetuados1", ""},
    {"&Cadastro > &Vendedores", "Vendedores1", ""},
    {"&Cadastro > &Vendedores > &Cadastro De Vendedores", "CadastroDeVendedores1", ""},
    {"&Cadastro > &Vendedores > &Relatório De Comissões Descriminado", "RelatrioDeComisses1", ""},
    {"&Cadastro > &Vendedores > Relatório De &Comissões Não Descriminado",
     "RelatrioDeComissesNoDescriminado1", ""},
    {"&Cadastro > &Vendedores > Relatório de  Comissões  Descriminado com Entrada",
     "RelatriodeComissesDescriminadocomEntrada1", ""},
    {"&Cadastro > &Vendedores > Relatório Média de Vendedores", "RelatrioMdiadeVendedores1", ""},
    {"&Cadastro > &Vendedores > Relatório Comissão de Tabela de Preço", "RelatrioComissaodeTabeladePreco",
     ""},
    {"&Cadastro > &Vendedores > Relatório de Comissões por Cobranças", "RelatriodeComissesporCobranas1", ""},
    {"&Cadastro > &Vendedores > Relatório de Auditoria PDV", "RelatriodeAuditoriaPDV1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto", "ControledePonto2", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Registro de Ponto", "RegistrodePonto1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Manutenção de Horas", "ManutenodeHoras1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Cadastro de Feriados", "CadastrodeFeriados1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Cadastro de Férias", "CadastrodeFolgas1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Cadastro de Folgas", "CadastrodeFolgas", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Apuração de Horas", "ApuraodeHoras2", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Status Funcionarios", "StatusFuncionarios1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Relatórios", "Relatrios2", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Relatórios > Relatório de Horas", "RelatriodeHoras1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Relatórios > Relatório de Saldo de Horas Extra",
     "RelatriodeSaldodeHorasExtra1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Relatórios > Relatório de  Saldo de Horas Extra "
     "Descriminado",
     "RelatriodeSaldodeHorasExtraDescriminado1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Relatórios > Relatório Descriminado de Horas",
     "RelatrioDescriminadodeHoras1", ""},
    {"&Cadastro > &Vendedores > Controle de Ponto > Relatórios > Relatório Descriminado de Horas Diaria",
     "RelatrioDescriminadodeHorasDiaria1", ""},
    {"&Cadastro > &Departamentos", "Departamentos1", ""},
    {"&Cadastro > &Departamentos > Cadastro de &Departamentos", "CadastrodeDepartamentos1", ""},
    {"&Cadastro > Bens", "Bens1", ""},
    {"&Cadastro > Bens > Cadastro de Bens", "CadastrodeBens1", ""},
    {"&Cadastro > Bens > Relatório de Bens", "RelatriodeBens1", ""},
    {"&Cadastro > CFOP", "CadastroCFOP1", ""},
    {"&Cadastro > CFOP > Cadastro CFOP", "CadastroCFOP2", ""},
    {"&Cadastro > CFOP > Configuração CFOP", "ConfiguraoCFOP1", ""},
    {"&Cadastro > CFOP > Converter para CFOP Entrada", "ConverterCFOPEntrada1", ""},
    {"&Cadastro > CFOP > Relatório Configuração CFOP", "RelatrioConfiguraoCFOP1", ""},
    {"&Cadastro > Natureza Operação", "CadastroNaturezaOperao1", ""},
    {"&Cadastro > Endereços", "Endereos1", ""},
    {"&Cadastro > Médicos", "Mdicos1", ""},
    {"&Cadastro > Médicos > &Cadastro de Médicos", "CadastrodeMdicos1", ""},
    {"&Cadastro > Médicos > &Relatório de  Vendas  Descriminado com Entrada Por Médico",
     "RelatriodeVendasDescriminadocomEntradaPorMdico1", ""},
    {"&Cadastro > &Laboratórios", "Laboratrios1", ""},
    {"&Cadastro > &Laboratórios > &Cadastro de Laboratórios", "CadastrodeLaboratrios1", ""},
    {"&Cadastro > &Receitas", "Receitas1", ""},
    {"&Cadastro > &Receitas > &Cadastro de Receitas", "Cadastrodereceitas3", ""},
    {"&Cadastro > Parceiros", "Parceiros1", ""},
    {"&Cadastro > Parceiros > Cadastro de Parceiros", "Cadastro3", ""},
    {"&Cadastro > Parceiros > Relatório de Parcelos", "Relatrio1", ""},
    {"&Cadastro > Convenios", "Convenios1", ""},
    {"&Cadastro > Convenios > Cadastro de Convenios", "CadastrodeConvenios1", ""},
    {"&Cadastro > Convenios > Relatório de Convenios", "RelatriodeConvenios1", ""},
    {"Cai&xa", "Caixa1", ""},
    {"Cai&xa > &Abertura De Caixa", "AberturaDeCaixa1", ""},
    {"Cai&xa > &Recebimento De Contas", "RecebimentoDeContas1", "Ctrl+R"},
    {"Cai&xa > &Pagamento de Contas", "PagamentodeContas1", "Ctrl+P"},
    {"Cai&xa > &Impressão De Recibo", "ImpressoDeRecibo1", ""},
    {"Cai&xa > Impressão De Recibo Avulso", "ImpressodeReciboAvulso1", ""},
    {"Cai&xa > &Suprimento De Caixa", "SuprimentoDeCaixa1", ""},
    {"Cai&xa > Sa&ngria De Caixa", "SangriaDeCaixa1", ""},
    {"Cai&xa > &Estorno De Lançamento", "EstornoDeLanamentos1", ""},
    {"Cai&xa > &Fechamento De Caixa", "FechamentoDeCaixa1", ""},
    {"Cai&xa > Visão Semestral", "VisoSemestral1", ""},
    {"Cai&xa > Relatórios", "Relatrios3", ""},
    {"Cai&xa > Relatórios > Rela&tório De Caixa", "RelatrioDeSangrias1", ""},
    {"Cai&xa > Relatórios > Re&latório De Movimento De Caixa", "RelatrioDeMovimentoDeCaixa1", ""},
    {"Cai&xa > Relatórios > Relatório de Movimento Caixa Simples", "RElatriodeMovimentoCaixaSimples1", ""},
    {"Cai&xa > Relatórios > Relatório De Movimento De Caixa (Recebidos)",
     "RelatrioDeMovimentoDeCaixaRecebidos1", ""},
    {"Cai&xa > Relatórios > Relatório De Movimento De Caixa (Simplificado)",
     "RelatrioMovimentodeCaixaSimplificado1", ""},
    {"Cai&xa > Relatórios > Relatório De Fluxo Caixa", "RelatrioDeFluxoCaixa1", ""},
    {"Cai&xa > Relatórios > Relatório De Fluxo &Caixa Detalhado", "RelatrioDeFluxoCaixaDetalhado1", ""},
    {"Cai&xa > Relatórios > Relatório Total &De Caixa", "RelatrioTotalDeCaixa1", ""},
    {"Cai&xa > Relatórios > Relatório Curva ABC", "RelatrioCurvaABC1", ""},
    {"Cai&xa > Relatórios > &Relatório Total de Vendas e Recebimentos", "RelatrioTotaldeVendaseRecebimentos1",
     ""},
    {"Cai&xa > Relatórios > Contas A Pagar e Receber, Vencendo na Data", "ContasapagareReceberVencendo1", ""},
    {"&Movimentação", "Movimentao1", ""},
    {"&Movimentação > &Orçamentos", "Oramentos1", ""},
    {"&Movimentação > &Orçamentos > Inclusão de Orçamento", "InclusodeOramento1", ""},
    {"&Movimentação > &Orçamentos > Manutenção de Orçamento", "ManutenodeOramento1", ""},
    {"&Movimentação > &Orçamentos > Relatório de Orçamento por Cliente/Périodo",
     "RelatoriodeOramentoporClientePriodo1", ""},
    {"&Movimentação > &Vendas", "Vendas1", ""},
    {"&Movimentação > &Vendas > &Inclusão De Vendas", "InclusoDeVendas1", "Ctrl+A"},
    {"&Movimentação > &Vendas > &Manutenção De Vendas", "ManutenoDeVendas1", ""},
    {"&Movimentação > &Vendas > Pesquisar Protocolo", "PesquisaProtocolo1", "Ctrl+F6"},
    {"&Movimentação > &Vendas > R&elatório De Vendas", "RelatrioDeVendas1", ""},
    {"&Movimentação > &Vendas > Relatório De Vendas Diárias", "RelatrioDeVendasDirias1", ""},
    {"&Movimentação > &Vendas > Relatório De Vendas Detalhadas", "RelatorioDeVendasDetalhadas1", ""},
    {"&Movimentação > &Vendas > &Relatório De Resumo De Vendas", "RelatrioDeResumoDeVendas1", ""},
    {"&Movimentação > &Vendas > &Balanço de Vendas por Periodo", "RelatriodeBalanodeVendasporPeriodo1", ""},
    {"&Movimentação > &Vendas > Relatório Total de Vendas por Período", "RelatrioTotaldeVendasporPerodo1",
     ""},
    {"&Movimentação > &Vendas > Relatório de Venda com Mecânico", "RelatrioVendaMecnico", ""},
    {"&Movimentação > &Vendas > Relatório de Produtos Vendidos", "RelatriodeProdutosVendidos1", ""},
    {"&Movimentação > &Vendas > Relatório Dizimo", "RelatrioDizimo1", ""},
    {"&Movimentação > &Vendas > Relatório de Produtos Vendidos  Por:...",
     "RelatrioProdutosVendidosFornecedores1", ""},
    {"&Movimentação > &Vendas > &Relatório de Saída de Produtos / Notas ",
     "RelatriodeSadadeProdutosNotasFiscais1", ""},
    {"&Movimentação > &Vendas > &Relatório Valor de Saída de Produtos / Notas", "RelatrioValor1", ""},
    {"&Movimentação > &Vendas > Relatório de Produtos Vendidos Por Grupo/SubGrupo",
     "RelatriodeProdutosVendidosPorGrupoSubGrupo1", ""},
    {"&Movimentação > &Vendas > Relatório de Produtos Mais Vendidos/Lucrativos",
     "RelatriodeProdutosMaisVendidosLucrativos1", ""},
    {"&Movimentação > &Condicional", "Condicional1", ""},
    {"&Movimentação > &Condicional > &Inclusão De Condicional", "InclusoDeCondicional1", ""},
    {"&Movimentação > &Condicional > &Manutenção De Condicional", "ManutenoDeCondicional1", ""},
    {"&Movimentação > &Condicional > &Devolução De Condicional", "DevoluoDeCondicional1", ""},
    {"&Movimentação > &Condicional > &Relatório De Condicional Por Produto",
     "RelatrioDeCondicionalPorProduto1", ""},
    {"&Movimentação > &Condicional > R&elatório De Condicional Por Cliente",
     "RelatrioDeCondicionalPorCliente1", ""},
    {"&Movimentação > &Condicional > Re&latório De Condicional Por Vendedor",
     "RelatrioDeCondicionalPorVendedor1", ""},
    {"&Movimentação > &Condicional > Rel&atório De Condicional Na Rua", "RelatrioDeCondicionalNaRua1", ""},
    {"&Movimentação > &Condicional > Relatório Condicional Comodato", "RelatrioCondicionalComodato", ""},
    {"&Movimentação > O&rdem de Serviço", "OrdemdeServio1", ""},
    {"&Movimentação > O&rdem de Serviço > Acompanhamento de Ordem de Serviço", "NovaOS1", ""},
    {"&Movimentação > O&rdem de Serviço > Relatório de Ordem de Serviço", "RelatriodeOrdemdeServio1", ""},
    {"&Movimentação > O&rdem de Serviço", "OrdemdeServio2", ""},
    {"&Movimentação > O&rdem de Serviço > Inclusão de Ordem de Serviço", "InclusodeOrdemdeServio2", ""},
    {"&Movimentação > O&rdem de Serviço > Relátorio De O.S Não &Vendida", "ReltorioDeOSNoVendida1", "F10"},
    {"&Movimentação > C&artões", "Cartes1", ""},
    {"&Movimentação > C&artões > Relatório Recebimento de Cartões de Débito e Crédito ",
     "RelatrioRecebimentodeCartesdeDbitoeCrditoVista1", ""},
    {"&Movimentação > C&artões > Relatório Recebimento de Cartões de Crédito Parcelado",
     "RelatrioRecebimentodeCartesdeCrditoParcelado1", ""},
    {"&Movimentação > C&heques", "Cheques1", ""},
    {"&Movimentação > C&heques > Baixa de Cheques", "BaixadeCheques1", ""},
    {"&Movimentação > C&heques > Relatórios de &Cheques", "RelatriosdeChequepr1", ""},
    {"&Movimentação > &Boletos", "Boletos1", ""},
    {"&Movimentação > &Boletos > &Gerar Remessa", "GerarRemessa1", ""},
    {"&Movimentação > &Boletos > &Processar Retorno", "ImportarArquivoRetorno1", ""},
    {"&Movimentação > &Boletos > Importação para Conferencia", "ImportaoparaConferencia1", ""},
    {"&Movimentação > &Produtos", "Produtos2", ""},
    {"&Movimentação > &Produtos > &Entrada De Produtos", "EntradaDeProdutos2", ""},
    {"&Movimentação > &Produtos > Ma&nutenção Extra De Estoque", "ManutenoExtraDeEstoque1", ""},
    {"&Movimentação > &Produtos > Transferencia de Produtos", "TransferenciadeProdutos1", ""},
    {"&Movimentação > Hospedagem", "Hospedagem1", ""},
    {"&Movimentação > Hospedagem > Controle de Hospedagem", "ControledeHospedagem1", ""},
    {"&Movimentação > Hospedagem > Mapa de Reservas", "MapadeReservas1", ""},
    {"&Movimentação > Hospedagem > Relatório de Movimentação", "RelatriodeMovimentao1", ""},
    {"&Movimentação > Mesas", "Mesas1", ""},
    {"Contas A &Receber", "ContasAReceber1", ""},
    {"Contas A &Receber > &Manutenção De Contas A Receber", "ManutenoDeContasAReceber1", ""},
    {"Contas A &Receber > &Manutenção De Receitas", "ManutenoDeReceitas1", ""},
    {"Contas A &Receber > &Relatório De Contas A Receber", "RelatrioDeContasAReceber1", ""},
    {"Contas A &Receber > R&elatório De Contas A Receber Cobrança", "RelatrioDeContasAReceberCobrana1", ""},
    {"Contas A &Receber > Re&latório De Contas Recebidas", "RelatrioDeContasRecebidas1", ""},
    {"Contas A &Receber > Rel&atório De Situação Do Crediário", "RelatrioDeSituaoDoCredirio1", ""},
    {"Contas A &Receber > Relatórico De Receitas Fi&xas", "RelatricoDeReceitasFixas1", ""},
    {"Contas A &Receber > Relatório De Contas A Receber/Recebidas Por Cliente",
     "RelatrioDeContasAPagarReceberCliente1", ""},
    {"Contas A &Receber > E&xtrato De Contas  A Receber Por Cliente", "ExtratoDeContasAReceberPorCliente1",
     ""},
    {"Contas A &Receber > Ex&trato Simplificado", "ExtratoSimplificado1", ""},
    {"Contas A &Receber > &Negativação No SPC", "NegativaoNoSPC1", ""},
    {"Contas A &Receber > Receitas &Fixas", "ReceitasFixas1", ""},
    {"Contas A &Receber > Tipo De Receitas Fixas", "ipoDeReceitasFixas1", ""},
    {"Contas A &Receber > Relatório Contas a Receber Nota", "RelatrioContasaReceberNota1", ""},
    {"Contas A &Pagar", "ContasAPagar1", ""},
    {"Contas A &Pagar > &Manutenção De Contas A Pagar", "ManutenoDeContasAPagar1", ""},
    {"Contas A &Pagar > Manutenção De  &Despesas", "ManutenoDeDespesas1", ""},
    {"Contas A &Pagar > Cadastro Despesas &Fixas", "DespesasFixas1", ""},
    {"Contas A &Pagar > Formas De &Pagamentos", "FormasDePagamentos1", ""},
    {"Contas A &Pagar > &Relatório De Contas A Pagar/Pagas", "RelatrioDeContasAPagar1", ""},
    {"Contas A &Pagar > Relatório De Despesas Pagas", "RelatrioDeDespesas1", ""},
    {"Contas A &Pagar > Relatório Contas Pagas/Pagar Despesas", "RelatrioDeDespesasFixas1", ""},
    {"Contas A &Pagar > Relatório de Despesas Fixas", "RelatriodeDespesasFixas2", ""},
    {"&ECF", "MnuECF", ""},
    {"&ECF > &Abrir Gaveta", "MnuAbrirGaveta", "Ctrl+G"},
    {"&ECF > &Cancelar Último Cupom", "CancelarltimoCupom1", ""},
    {"&ECF > &Horário De Verão", "HorrioDeVero1", ""},
    {"&ECF > Gerar Arquivos Cat-52 do ECF", "GerarArquivosCat52doECF1", ""},
    {"&ECF > Leitura &Memória Fiscal", "LeituraMemriaFiscal1", ""},
    {"&ECF > &Leitura X", "LeituraX1", ""},
    {"&ECF > &Redução Z", "ReduoZ1", ""},
    {"&ECF > Relatório &Tipo 60 Mestre", "RelatrioTipo60Mestre1", ""},
    {"&ECF > Mais Funções do ECF", "ReduoZPendente1", ""},
    {"&SAT", "MnuSAT", ""},
    {"&SAT > Consultar Status Operacional", "ConsultarVenda2", ""},
    {"&SAT > Consultar SAT", "ConsultarStatusOperacional1", ""},
    {"&SAT > Consultar CFe SAT", "ConsultarCFeSAT1", ""},
    {"&SAT > Compactar Xmls e Enviar por Email", "CompactarXMLseEnviarporemail1", ""},
    {"&SAT > Relatório de Vendas SAT", "RelatriodeVendasSAT", ""},
    {"NFCe", "MnuNFCe", ""},
    {"NFCe > Consultar Status do Serviço", "ConsultarStatusdoServio1", ""},
    {"NFCe > Compactar  Xmls e Enviar por Email", "CompactareEnviarXmlsporEmail1", ""},
    {"&Nota Fiscal Eletrônica", "NotaFiscaleletronica1", ""},
    {"&Nota Fiscal Eletrônica > Verificar Status do Serviço", "VerificarStatusdoServio1", ""},
    {"&Nota Fiscal Eletrônica > Emitir Nota Fiscal", "EmitirNotaFiscal1", ""},
    {"&Nota Fiscal Eletrônica > Nota Fiscal  de Serviços Eletronica", "NotaFiscaldeServiosEletronica1", ""},
    {"&Nota Fiscal Eletrônica > Compactar Xmls e Enviar por Email", "CompactareEnviarporEmail1", ""},
    {"&Nota Fiscal Eletrônica > Relatórios", "Relatrios1", ""},
    {"&Nota Fiscal Eletrônica > Relatórios > Relatório de Vendas com NFe", "RelatriodeVendascomNFe1", ""},
    {"&Nota Fiscal Eletrônica > Relatórios > &Relatório de NFE Canceladas", "RelatriodeNFECanceladas1", ""},
    {"&Nota Fiscal Eletrônica > Relatórios > Relatório NFe/Cliente", "RelatrioNFeCliente1", ""},
    {"&Nota Fiscal Eletrônica > Relatórios > Relatório de Produtos Vendidos por Grupo",
     "RelatriodeProdutosVendidosporGrupo1", ""},
    {"&Nota Fiscal Eletrônica > Geração de Arquivos", "GeraodeArquivos1", ""},
    {"&Nota Fiscal Eletrônica > Geração de Arquivos > Arquivo da Nota Fiscal Paulista",
     "ArquivodaNotaFiscalPaulista1", ""},
    {"&Nota Fiscal Eletrônica > Manifestação do Destinatário", "ManifestaodoDestinatrio1", ""},
    {"CTe", "CTe1", ""},
    {"CTe > Verificar Status", "VerificarStatus1", ""},
    {"CTe > Gerenciar CTe", "GerenciarCTe1", ""},
    {"CTe > Compactar e Enviar CTes por Email", "CompactareEnviarCTesporEmail1", ""},
    {"Sped", "Sped1", ""},
    {"Sped > Sped Fiscal (ICMS)", "SpedFiscalICMS1", ""},
    {"Sped > Sped Contribuições (PIS COFINS)", "SpedContribuiesPISCOFINS1", ""},
    {"Farmácia popular", "Farmciapopular1", ""},
    {"Farmácia popular > Estorno", "Estorno1", ""},
    {"Farmácia popular > Reimprimir Último Cupom Vinculado", "ReimprimirltimoCupomVinculado1", ""},
    {"SNGPC", "SNGPC1", ""},
    {"SNGPC > Inventário", "Inventario1", ""},
    {"SNGPC > Inventário > Abrir Inventário", "AbrirInventrio1", ""},
    {"SNGPC > Inventário > Lançar Inventário", "LanarInventrio1", ""},
    {"SNGPC > Inventário > Confirmar Inventário", "ConfirmarInventrio1", ""},
    {"SNGPC > Inventário > Fechar Inventário", "FecharInventrio1", ""},
    {"SNGPC > Entradas", "Entradas1", ""},
    {"SNGPC > Entradas > Comprar Medicamentos", "ComprarMedicamentos1", ""},
    {"SNGPC > Saídas", "Sadas1", ""},
    {"SNGPC > Saídas > Venda de Medicamentos", "VendadeMedicamentos1", ""},
    {"SNGPC > Saídas > Perda de Medicamentos", "PerdadeMedicamentos1", ""},
    {"SNGPC > Relatórios", "Relatrios4", ""},
    {"SNGPC > Relatórios > Posição Atual do Inventário", "PosioAtualdoInventrio1", ""},
    {"SNGPC > Relatórios > Movimentação de Perdas", "MovimentaodePerdas1", ""},
    {"SNGPC > Relatórios > Notificações", "Notificaes1", ""},
    {"SNGPC > Status Transmissão", "StatusTransmisso1", ""},
    {"SNGPC > Enviar SNGPC", "EnviarSNGPC1", ""},
    {"SNGPC > Consulta Movimentação", "ConsultaMovimentao1", ""},
    {"&Utilitários", "MnuUtilitrios", ""},
    {"&Utilitários > &Agenda ", "Agenda1", ""},
    {"&Utilitários > &Calculadora", "Calculadora1", ""},
    {"&Utilitários > C&alendário", "Calendrio1", ""},
    {"&Utilitários > C&onfiguração Aparência Do Sistema", "ConfigurarAparnciaDoSistema1", ""},
    {"&Utilitários > &Segurança", "Seguranca", ""},
    {"&Utilitários > &Segurança > Cadastro De &Usuários", "CadastroDeUsurios", ""},
    {"&Utilitários > &Segurança > &Perfil De Usuários", "PerfilDeUsuarios", ""},
    {"&Utilitários > &Segurança > &Troca De Senha", "TrocaDeSenha", ""},
    {"&Utilitários > &Segurança > -", "N1", ""},
    {"&Utilitários > &Segurança > &Correio Interno", "CorreioInterno", ""},
    {"&Utilitários > &Segurança > Log Do &Sistema", "LogDoSistema", ""},
    {"&Utilitários > &Segurança > Logs Exclusões de Itens nas Vendas", "LogsExcluesdeVendas1", ""},
    {"&Utilitários > &Segurança > &Logoff", "Logoff", ""},
    {"&Utilitários > &Enviar Promoção Por Email", "EnviarPromooPorEmail1", ""},
    {"&Utilitários > Envio de SMS", "EnviodeSMS1", ""},
    {"&Utilitários > Verificar Atualizações do Sistema", "VerificarAtualizaesdoSistema1", ""},
    {"&Utilitários > Efetuar Backup do Banco de Dados", "EfetuarBackupoBancodeDados1", ""},
    {"&Utilitários > Restaurar Backup do Banco de Dados", "RestaurarBackupdoBancodeDados1", ""},
    {"&Utilitários > Atualizar Tabelas ", "AtualizarTabelasSEFAZ1", ""},
    {"&Utilitários > Arrumar Sequencias", "ArrumarSequencias1", ""},
    {"&Utilitários > Importação / Exportação de Arquivos", "ImportaoExportaodeArquivos1", ""},
    {"&Utilitários > Manipulação de SQL", "ManipulaodeSQL1", ""},
    {"&Utilitários > Gerenciamento de Caixa", "GerenciamentodeCaixa1", ""},
    {"&Utilitários > Exporta dados Servidor Remoto", "ExportadadosServidorCentral1", ""},
    {"Configurações", "Configuraes1", ""},
    {"Configurações > P&arâmetros Agenda", "ParmetrosProdutos2", ""},
    {"Configurações > Parâmetros Caixa", "ParametrosCaixa1", ""},
    {"Configurações > Parâmetros Gerais", "ParmetrosGeraisNFe1", ""},
    {"Configurações > Parâmetros Movimentação", "ParametrosMovimentao1", ""},
    {"Configurações > Parâmetros Clientes", "ParametrosClientes1", ""},
    {"Configurações > Parâmetros PDV", "ParmetrosPDV1", ""},
    {"Configurações > P&arâmetros Produtos", "ParmetrosProdutos1", ""},
    {"Configurações > Parâmetros Cartão de Ponto", "ParmetrosPonto1", ""},
    {"Configurações > Parametros de Pontos Promocionais", "ProgramadePontos1", ""},
    {"Configurações > Alterar Plano de Fundo", "BackupePlanodeFundo1", ""},
    {"Configurações > Configurações NFe", "ConfiguraesNFe1", ""},
    {"Configurações > Configurações NFe > Alterar Inicio da Numeração da NFe", "AlterarIniciodaNumeraodaNFe1",
     ""},
    {"Configurações > Configurações NFe > Criar Regras de Perfil da NFe", "CriarRegrasdePerfildaNFe1", ""},
    {"Configurações > Configurações CTe", "ConfiguraesCTe1", ""},
    {"Configurações > Configurações CTe > Alterar Inicio da Numeração do Cte", "AlterarIniciodaNumerao1", ""},
    {"&Sair", "MnuSair", ""},
};

// Walks the menu bar depth first: one line per item, as the table above writes it.
void Percorre(QWidget* menu, const QString& caminho, QStringList& linhas) {
    // actions() belongs to QWidget, so the same function takes the menu bar and each submenu. It
    // returns the actions in the order shown and includes the hidden ones, so the walk does not
    // depend on what the business type hides.
    for (QAction* a : menu->actions()) {
        // A separator is written as "-", whatever text it has, which gives the row "&Utilitários >
        // &Segurança > -" with the name N1.
        const QString legenda = a->isSeparator() ? QStringLiteral("-") : a->text();
        // At the top level there is no path yet, and joining anyway would start the line with " >
        // ". Further down, "&Cadastro" and "Bancos" give "&Cadastro > Bancos".
        const QString aqui = caminho.isEmpty() ? legenda : caminho + QStringLiteral(" > ") + legenda;
        // PortableText keeps the key names the same on every platform and in every language, as
        // the table has them. An item without a shortcut gives an empty string, so its line ends
        // with the second bar.
        linhas << aqui + QLatin1Char('|') + a->objectName() + QLatin1Char('|') +
                      a->shortcut().toString(QKeySequence::PortableText);
        // The item's own line is already in the list, so a submenu comes before its children. The
        // recursion passes the path down and appends to the same list.
        if (a->menu())
            Percorre(a->menu(), aqui, linhas);
    }
}

// The items the business type shows and hides.
const char* const kRamos[] = {"Mdicos1",
                              "Laboratrios1",
                              "Receitas1",
                              "OrdemdeServio2",
                              "OrdemdeServio1",
                              "Mesas1",
                              "ImportarArquivoABCPharma1",
                              "SNGPC1",
                              "Farmciapopular1"};

// A widget with nothing in it, enough to see whether a menu item opens its screen.
class TTelaFalsa : public QWidget {};
// Handed to RegistraTela and filled when the item opens the screen, so null means that nothing was
// opened. It outlives each test function: barraDeFerramentas ends with it set, and
// iniciarVendaTemOPortaoDoMenu, which runs later, needs it null after a refused click. It must
// therefore be null again once the earlier window is gone.
TTelaFalsa* FrmFalsa = nullptr;
} // namespace

// Each test function makes its own window, and the one that loops over types makes one per pass.
// Visibility, rights, the open cash register and the log therefore do not pass from one to the
// next; the registrations and FrmFalsa are what could.
class TstMenuPrincipal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this after each function and each data row, also when a check failed and the
    // function returned early. Removing the registrations here keeps a failed case from leaving
    // behind a command whose lambda refers to local counters that no longer exist.
    void cleanup() {
        // The list covers the names registered by several cases, so most calls name an item that
        // the case just run did not register. Agenda1 is not among them, because painelDaAgenda
        // removes it itself. A test that registers another name must add it here or remove it
        // before it ends.
        for (const char* i : {"CadastroDeClientes1", "InclusoDeVendas1", "MnuConsultaPrecoProdutos",
                              "PagamentodeContas1", "NovaOS1"})
            RemoveRegistro(QLatin1String(i));
    }

    // Writes the table and the real menu as lines of the same form, path, name and shortcut with
    // bars between them, and compares them in order. A changed caption, a moved item, another name
    // or a lost shortcut each shows up as one differing line.
    void arvoreCompleta() {
        JanelaTeste j;
        QStringList esperado;
        // The captions hold accented letters in UTF-8 and need fromUtf8; names and shortcuts are
        // plain ASCII, for which Latin-1 gives the same text. The price query, for example,
        // becomes "&Cadastro > &Produtos > C&onsulta De Preço
        // Produtos|MnuConsultaPrecoProdutos|Ctrl+P".
        for (const ItemEsperado& i : kArvore)
            esperado << QString::fromUtf8(i.caminho) + QLatin1Char('|') + QLatin1String(i.nome) +
                            QLatin1Char('|') + QLatin1String(i.atalho);
        QStringList obtido;
        // The walk starts at the menu bar with an empty path, so the top menus get no prefix.
        Percorre(j.f().MainMenu(), QString(), obtido);
        // Lines are compared before the sizes, so a failure names the first item that differs
        // instead of two bare counts. qMin keeps the index inside the shorter list when an item is
        // missing or added.
        for (int i = 0; i < qMin(esperado.size(), obtido.size()); ++i)
            QCOMPARE(obtido.at(i), esperado.at(i));
        // The loop above stops at the end of the shorter list; items missing or added after that
        // point are caught only here.
        QCOMPARE(obtido.size(), esperado.size());
        // the rights are kept per component name: every item has its own
        QSet<QString> nomes;
        // The set drops repeated names, so one duplicate makes it smaller than the table. The
        // table can answer for the menu because the lines, names included, have just been found
        // equal. The two menus captioned "O&rdem de Serviço" pass because they are named
        // OrdemdeServio1 and OrdemdeServio2.
        for (const ItemEsperado& i : kArvore)
            nomes.insert(QLatin1String(i.nome));
        QCOMPARE(int(nomes.size()), int(std::size(kArvore)));
    }

    // The price query under Cadastro and the payment of bills under Caixa both carry Ctrl+P. Qt by
    // itself treats a key shared by two enabled actions as ambiguous and triggers neither, so the
    // window has to choose, and the item that comes first in the menu must win.
    void primeiroDeDoisAtalhosIguaisVence() {
        JanelaTeste j;
        // One counter per item tells the possible outcomes apart: 1 and 0 is right, 0 and 0 means
        // the key was ambiguous, 0 and 1 means the later item took it.
        int preco = 0, pagamento = 0;
        // Both items get a command, so a zero in the other counter cannot come from an item that
        // had nothing to run. The lambdas hold references to the counters above, and cleanup
        // removes them after the function ends.
        RegistraComando(QStringLiteral("MnuConsultaPrecoProdutos"),
                        [&preco](TFrmMenu&, QAction&) { ++preco; });
        RegistraComando(QStringLiteral("PagamentodeContas1"),
                        [&pagamento](TFrmMenu&, QAction&) { ++pagamento; });
        // Qt matches window shortcuts only in the active window, and activation arrives later
        // through the event loop. Without the wait the key could be pressed too early and reach no
        // item.
        j.f().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j.f()));
        // Nothing is scripted, so the key press has to get through without a message to the user.
        ScriptedPrompts prompts;
        QTest::keyClick(&j.f(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(prompts.verify());
        QCOMPARE(preco, 1);
        QCOMPARE(pagamento, 0);
        // The later item loses the key press but keeps the shortcut itself, so the menu still
        // shows Ctrl+P beside it. Clearing it to settle the conflict would fail here and in
        // arvoreCompleta.
        QCOMPARE(j.acao(QStringLiteral("PagamentodeContas1"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+P")));
    }

    // One row per business type. Each letter of efeito belongs to the item at the same index of
    // kRamos, so adding, removing or moving an item there means changing the same position in
    // every row.
    void tipoDeNegocio_data() {
        QTest::addColumn<int>("tipo");
        // per item of kRamos: S shown, N hidden, - as it was
        QTest::addColumn<QString>("efeito");
        // The S is at index 4, OrdemdeServio1: of the nine items only that service-order menu is
        // shown.
        QTest::newRow("1 comércio") << 1 << QStringLiteral("NNNNSNNNN");
        // Indexes 0 to 3 are shown: Mdicos1, Laboratrios1, Receitas1 and OrdemdeServio2. This type
        // uses the other service-order menu and hides OrdemdeServio1.
        QTest::newRow("2 ótica") << 2 << QStringLiteral("SSSSNNNNN");
        // Mesas1, at index 5, is shown. The dash at index 4 means that OrdemdeServio1 is neither
        // shown nor hidden, while OrdemdeServio2 is hidden.
        QTest::newRow("3 restaurante") << 3 << QStringLiteral("NNNN-SNNN");
        // Mdicos1 is shown together with the last three items: ImportarArquivoABCPharma1, SNGPC1
        // and Farmciapopular1.
        QTest::newRow("4 farmácia") << 4 << QStringLiteral("SNNNNNSSS");
        // Types 5 and 6 hide all nine items, so both service-order menus go.
        QTest::newRow("5 posto") << 5 << QStringLiteral("NNNNNNNNN");
        QTest::newRow("6 hotel") << 6 << QStringLiteral("NNNNNNNNN");
        // A type outside 1 to 6 must leave each item as it found it. That differs from hiding them
        // all, and only a run that starts with the items visible can tell the two apart.
        QTest::newRow("7 outro") << 7 << QStringLiteral("---------");
    }
    // Sets the nine items to a known state, applies the menus as after a login, and compares each
    // item with its letter in efeito.
    void tipoDeNegocio() {
        QFETCH(int, tipo);
        QFETCH(QString, efeito);
        JanelaTeste j(tipo);
        // Both starting states are needed. From visible alone, a dash would look the same as S;
        // from hidden alone, the same as N. The second pass uses the same window, so it also shows
        // that AplicaMenusAposLogin can run again and bring back items that were hidden.
        for (bool antes : {true, false}) {
            for (const char* n : kRamos)
                j.acao(QLatin1String(n))->setVisible(antes);
            AplicaMenusAposLogin(j.f());
            for (int i = 0; i < int(std::size(kRamos)); ++i) {
                // S expects true and N expects false in both passes, while a dash expects the
                // state set before the call. For type 3, OrdemdeServio1 must be visible in the
                // first pass and hidden in the second, and Mesas1 visible in both.
                const bool esperado =
                    efeito.at(i) == QLatin1Char('S') || (efeito.at(i) == QLatin1Char('-') && antes);
                // isVisible() on an action is its own flag, so the menu need not be open on the
                // screen. The item's name is passed as the message, because the row's name tells
                // only the type.
                QVERIFY2(j.acao(QLatin1String(kRamos[i]))->isVisible() == esperado, kRamos[i]);
            }
        }
        // at most one of the two service-order menus is shown
        if (tipo <= 6)
            QVERIFY(!(j.acao(QStringLiteral("OrdemdeServio1"))->isVisible() &&
                      j.acao(QStringLiteral("OrdemdeServio2"))->isVisible()));
    }

    // Checks the toolbar's order and hints, then follows the customers button through three
    // states: disabled without a screen, enabled once one is registered, and disabled again for a
    // user who lacks the right to its item.
    void barraDeFerramentas() {
        JanelaTeste j;
        QToolBar* barra = BarraFerramentas(j.f());
        QVERIFY(barra);
        QStringList ordem;
        // The buttons are widgets placed on the bar, so their names and hints are read through
        // widgetForAction; a separator is known by its action's name alone. The resulting entries
        // look like "cxButton2:Abrir Gaveta" and "ToolButton9".
        for (QAction* a : barra->actions())
            ordem << (a->isSeparator() ? a->objectName()
                                       : barra->widgetForAction(a)->objectName() + QLatin1Char(':') +
                                             barra->widgetForAction(a)->toolTip());
        // The list stands in parentheses because the macro would otherwise take the commas between
        // the braces as separators of its own arguments.
        QCOMPARE(
            ordem,
            (QStringList{QStringLiteral("cxButton1:Consulta De Preço Produtos"),
                         QStringLiteral("cxButton2:Abrir Gaveta"), QStringLiteral("ToolButton9"),
                         QStringLiteral("cxButton3:Cadastrar Clientes"),
                         QStringLiteral("cxButton4:Cadastrar Produtos"), QStringLiteral("ToolButton10"),
                         QStringLiteral("cxButton5:Iniciar Venda"), QStringLiteral("cxButton9:Iniciar Os"),
                         QStringLiteral("btnOrcamento:Iniciar Orçamento"),
                         QStringLiteral("cxButton6:Recebimento de Contas"), QStringLiteral("ToolButton12"),
                         QStringLiteral("cxButton7:Cartão de Ponto"),
                         QStringLiteral("cxButton8:Controle de Notas Fiscais"),
                         QStringLiteral("ToolButton16"), QStringLiteral("cxButton11:Solicitar Acesso Remoto"),
                         QStringLiteral("cxButton10:Encerrar Sistema"), QStringLiteral("ToolButton1")}));
        auto* clientes = barra->findChild<QToolButton*>(QStringLiteral("cxButton3"));
        QVERIFY(!clientes->isEnabled()); // its item has no screen yet
        // The screen is registered before HabilitaBarraFerramentas runs, so that the button's
        // state is worked out with the screen in place.
        RegistraTela(QStringLiteral("CadastroDeClientes1"), FrmFalsa);
        HabilitaBarraFerramentas(j.f());
        QVERIFY(clientes->isEnabled());
        // the button clicks the menu item: the log gets the item's caption, not the hint
        clientes->click();
        // A filled pointer shows that the click reached the menu item and opened the screen
        // registered for it.
        QVERIFY(FrmFalsa);
        // The entry is the caption without its "&", and it differs from the button's hint,
        // "Cadastrar Clientes". Comparing the whole list also shows that one click leaves exactly
        // one entry.
        QCOMPARE(j.log(), QStringList{QStringLiteral("Cadastro De Clientes")});
        // a user without the right to the item finds the button disabled after login
        users::UserControl& uc = j.f().UserControl();
        // The id ties the rights below to this user, who is looked up again by the login name
        // BETO.
        const int id = uc.CriaUsuario(QStringLiteral("Beto"), QStringLiteral("BETO"),
                                      QStringLiteral("x1y2z3!"), QString(), false);
        // The user gets the two menus that lead to the item, but not CadastroDeClientes1 itself.
        // The refusal must therefore come from the item's own right, not from a closed menu above
        // it.
        uc.DefineDireitos(id, {QStringLiteral("MnuCadastro"), QStringLiteral("Clientes1")});
        // Usuario() gives something that is dereferenced at once, so the user must have been
        // created first.
        uc.RegistraLogin(*uc.Usuario(QStringLiteral("BETO")));
        // The rights go onto the menu before AplicaMenusAposLogin, which brings the buttons into
        // line with their items. In the other order the button would be worked out from the menu
        // as it was before the rights.
        uc.AplicaDireitos(j.f().MainMenu());
        AplicaMenusAposLogin(j.f());
        // The screen is still registered, so the missing right is what disables the button now.
        QVERIFY(!clientes->isEnabled());
    }

    // A sale needs an open cash register, and that condition must hold by whichever way the user
    // starts it. The case tries the toolbar button and the popup item with the register closed,
    // then the popup item with it open.
    void iniciarVendaTemOPortaoDoMenu() {
        JanelaTeste j;
        // With a screen registered, a refusal can only come from the closed cash register, not
        // from an item that has nothing to open.
        RegistraTela(QStringLiteral("InclusoDeVendas1"), FrmFalsa);
        // click() does nothing on a disabled button, so the toolbar is brought up to date first;
        // otherwise the expected message would never appear.
        HabilitaBarraFerramentas(j.f());
        ScriptedPrompts prompts;
        // The message is scripted before the click because it comes up while click() is still
        // running.
        prompts.expect(QStringLiteral("Caixa Não Esta Aberto!"));
        BarraFerramentas(j.f())->findChild<QToolButton*>(QStringLiteral("cxButton5"))->click();
        QVERIFY(prompts.verify());
        // The message alone is not enough: the screen must not have been opened behind it.
        QVERIFY(!FrmFalsa);
        // the wallpaper's "Iniciar Venda" is the same item
        prompts.expect(QStringLiteral("Caixa Não Esta Aberto!"));
        // trigger() runs the popup's action without showing the popup.
        j.f().PopupMenu1()->findChild<QAction*>(QStringLiteral("IniciarVenda1"))->trigger();
        QVERIFY(prompts.verify());
        j.abreCaixa(1);
        // The same call as before the register was opened, this time with no message scripted, so
        // the open register is the only difference.
        j.f().PopupMenu1()->findChild<QAction*>(QStringLiteral("IniciarVenda1"))->trigger();
        QVERIFY(FrmFalsa);
        // Only the sale that opened is logged; the two refused attempts left no entry. The text is
        // the main menu's caption, not the popup's "Iniciar Venda", which shows that both lead to
        // one item.
        QCOMPARE(j.log(), QStringList{QStringLiteral("Inclusão De Vendas")});
        // The screen is closed and destroyed while its window still exists. Deleting a null
        // pointer does nothing, so the delete is also right if closing has already cleared
        // FrmFalsa.
        FrmFalsa->close();
        delete FrmFalsa;
    }

    // The service-order button depends on the business type. Type 1 ties it to the item NovaOS1;
    // type 3 stands for the types where it is not tied to that item.
    void iniciarOsSegueOTipo() {
        for (int tipo : {1, 3}) {
            JanelaTeste j(tipo);
            auto* os = BarraFerramentas(j.f())->findChild<QToolButton*>(QStringLiteral("cxButton9"));
            // The button's state is worked out here while NovaOS1 still has nothing registered,
            // which is the case the next check is about.
            AplicaMenusAposLogin(j.f());
            // type 1 follows "Acompanhamento de Ordem de Serviço", which has no screen yet;
            // any other type leaves the button enabled, and pressing it does nothing
            QCOMPARE(os->isEnabled(), tipo != 1);
            int abertas = 0;
            // Registering a command is enough to make the item usable; no screen is needed.
            RegistraComando(QStringLiteral("NovaOS1"), [&abertas](TFrmMenu&, QAction&) { ++abertas; });
            // Runs again so that the button takes the new registration into account: for type 1 it
            // goes from disabled to enabled, for type 3 it stays enabled.
            AplicaMenusAposLogin(j.f());
            QVERIFY(os->isEnabled());
            os->click();
            // One click runs the command once for type 1 and not at all for type 3, although the
            // command is registered and the button enabled in both passes.
            QCOMPARE(abertas, tipo == 1 ? 1 : 0);
            // The lambda refers to the abertas of this pass, which ends with the loop body, and
            // the next type has to start without a command, as the first did. cleanup runs only
            // after the whole function.
            RemoveRegistro(QStringLiteral("NovaOS1"));
        }
    }

    // Follows the agenda from the panel on the main window and from the wallpaper's popup menu;
    // both must run the command registered for Agenda1, and the shared counter adds them up.
    void painelDaAgenda() {
        JanelaTeste j;
        int abertas = 0;
        RegistraComando(QStringLiteral("Agenda1"), [&abertas](TFrmMenu&, QAction&) { ++abertas; });
        auto* painel = j.f().findChild<QFrame*>(QStringLiteral("CbAgenda"));
        // The panel starts hidden, so the test shows it itself before pressing its buttons.
        QVERIFY(!painel->isVisible());
        painel->show();
        // cxButton12 opens the agenda through the menu item, which brings the counter to 1.
        painel->findChild<QPushButton*>(QStringLiteral("cxButton12"))->click();
        QCOMPARE(abertas, 1);
        // cxButton13 only puts the panel away: the counter is at 1 before it and at 2 after the
        // popup item below, so this button adds nothing.
        painel->findChild<QPushButton*>(QStringLiteral("cxButton13"))->click();
        QVERIFY(!painel->isVisible());
        // the popup's agenda item is the same menu item; its two last items do nothing
        j.f().PopupMenu1()->findChild<QAction*>(QStringLiteral("Agenda2"))->trigger();
        QCOMPARE(abertas, 2);
        // Removed here because cleanup does not list this name and the lambda refers to a local
        // counter.
        RemoveRegistro(QStringLiteral("Agenda1"));
        // Created with nothing scripted, so that neither of the two items below may bring up a
        // message.
        ScriptedPrompts prompts;
        for (const char* n : {"AbrirContasaPagareReceberHoje1", "AbrirRecebimentodeContas1"})
            j.f().PopupMenu1()->findChild<QAction*>(QLatin1String(n))->trigger();
        QVERIFY(prompts.verify());
        // No child window was opened in the whole case, the agenda having been a counting command.
        // The zero is written as qsizetype because QCOMPARE wants both sides of the same type, and
        // size() returns that one.
        QCOMPARE(j.f().AreaMDI()->subWindowList().size(), qsizetype(0));
    }
};

// Makes a full QApplication, which the windows, buttons and key presses here need; the include
// after it brings in the code moc generates for a Q_OBJECT class declared in a source file.
QTEST_MAIN(TstMenuPrincipal)
#include "tst_menuprincipal.moc"
