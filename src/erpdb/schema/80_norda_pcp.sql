-- Schema NORDA_PCP: production planning and control. Production parameters, workstation
-- peripherals and barcode layouts, production lines, orders and lots, the boxes produced
-- (LOTE_ENTRADA) and everything that follows them: pallets, addressing, shelves, second copies,
-- slaughter lot links, automatic production and the printer graphic packages.

-- ---------------------------------------------------------------------------------------------
-- Parameters
-- ---------------------------------------------------------------------------------------------

-- Production parameters per company. Flags are 1 = yes unless said otherwise.
-- PRODUCAO, REPROCESSAMENTO, RECLASSIFICACAO and TIPO_MOV_INDUSTRIALIZADO are movement types.
-- DESMONTAR_PALLET_COMP_PADRAO: 'N' nobody may change the auto-dismantle default, 'P' only the
-- users of PARAMETROS_USUARIO_PALLET, anything else everybody. LAYOUT_PALLET_EAN is the mixed
-- pallet label layout. HORA_INICIO_DIA is the time the production day starts, as HH24:MI.
-- CODIGO_SIF is the plant's federal inspection (SIF) registration, which the labels of its boxes
-- print and the boxes keep (LOTE_ENTRADA.CODIGO_SIF).
CREATE TABLE NORDA_PCP.PARAMETROS (
    CODIGO_EMPRESA                  NUMBER(10)      NOT NULL,
    PRODUCAO                        NUMBER(10),
    REPROCESSAMENTO                 NUMBER(10),
    RECLASSIFICACAO                 NUMBER(10),
    TIPO_MOV_INDUSTRIALIZADO        NUMBER(10),
    MIUDOS                          NUMBER(10),
    DESOSSA                         NUMBER(10),
    HORA_INICIO_DIA                 VARCHAR2(5),
    MENSAGEM_AUTOMATICA             NUMBER(1),
    IMP_ETIQUETA_MONTAGEM_PALLET    NUMBER(1),
    UTILIZA_BLOQ_DESTINO_PALLET_OV  NUMBER(1),
    UTILIZA_PERMISSAO_PALLET_MISTO  NUMBER(1),
    DESMONTAR_PALLET_COMP_PADRAO    CHAR(1),
    DESMONTAR_PALLET_LER_ETQ_EXP    NUMBER(1),
    INFORMA_CAMARA_ENDERECAMENTO    NUMBER(1),
    QUANTIDADE_SEGUNDA_VIA          NUMBER,
    LAYOUT_PALLET_EAN               NUMBER(10),
    LAYOUT_PALLET_HOMOGENEO         NUMBER(10),
    LAYOUT_PALLET_PESO              NUMBER(10),
    PESO_MEDIO_PALLET               NUMBER(15,3),
    PERCENTUAL_VARIACAO_PESO        NUMBER(7,2),
    ATUALIZA_TARA_EMBALAGEM         NUMBER(1),
    INFORMAR_LAYOUT_REPROCESSO      NUMBER(1),
    IMPRESSAO_AUTOMATICA_PRODUCAO   NUMBER(1),
    IMPRESSAO_AUTOMATICA_MIUDOS     NUMBER(1),
    IMPRESSAO_AUTOMATICA_TENDAL     NUMBER(1),
    SQL_CARNE_COM_OSSO              VARCHAR2(4000),
    UTILIZA_ESTOCAGEM_PRODUCAO      NUMBER(1),
    UTILIZA_ESTOCAGEM_MIUDOS        NUMBER(1),
    TARA_CARRETILHA                 NUMBER(15,3),
    TARA_GANCHEIRA                  NUMBER(15,3),
    IMPRIME_LOTE_ABATE_TESTEIRA     NUMBER(1),
    UTILIZA_CONTROLE_PARADAS        NUMBER(1),
    ID_MOTIVO_ESTORNO               NUMBER(10),
    LIMITE_TEMPO_ESTORNO_ETIQUETA   NUMBER,
    UTILIZA_COLETA_AMOSTRA_LOTE     NUMBER(1),
    CONFIRMAR_PRODUTO_SAIDA_PROD    NUMBER(1),
    CODIGO_SIF                      VARCHAR2(10),
    CONSTRAINT PK_PARAMETROS PRIMARY KEY (CODIGO_EMPRESA),
    CONSTRAINT FK_PARAMETROS_EMPRESA FOREIGN KEY (CODIGO_EMPRESA)
        REFERENCES NORDA_FIS.EMPRESA (CODIGO_EMPRESA)
);
COMMENT ON TABLE NORDA_PCP.PARAMETROS IS 'Production parameters per company: movement types, pallet rules, label layouts';

CREATE TABLE NORDA_PCP.PARAMETROS_USUARIO_PALLET (
    CODIGO_EMPRESA                  NUMBER(10)      NOT NULL,
    USUARIO                         VARCHAR2(30)    NOT NULL,
    CONSTRAINT PK_PARAMETROS_USUARIO_PALLET PRIMARY KEY (CODIGO_EMPRESA, USUARIO)
);
COMMENT ON TABLE NORDA_PCP.PARAMETROS_USUARIO_PALLET IS 'Database users allowed to change the automatic pallet dismantling default, per company';

-- Piece types (TIPO_PECA of the product) whose boning input may be returned to stock as the
-- product SEQUENCIAL_PRODUTO.
CREATE TABLE NORDA_PCP.PARAMETROS_PRODUTO_RETORNO (
    ID_PARAMETROS_PRODUTO_RETORNO   NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10)      NOT NULL,
    SEQUENCIAL_PRODUTO              NUMBER(10),
    TIPO_PECA                       VARCHAR2(10),
    CONSTRAINT PK_PARAMETROS_PRODUTO_RETORNO PRIMARY KEY (ID_PARAMETROS_PRODUTO_RETORNO),
    CONSTRAINT FK_PARAM_PROD_RET_PARAM FOREIGN KEY (CODIGO_EMPRESA)
        REFERENCES NORDA_PCP.PARAMETROS (CODIGO_EMPRESA)
);
COMMENT ON TABLE NORDA_PCP.PARAMETROS_PRODUTO_RETORNO IS 'Piece types configured as return pieces for a product, per company';
CREATE INDEX NORDA_PCP.IX_PARAM_PROD_RET_PRODUTO
    ON NORDA_PCP.PARAMETROS_PRODUTO_RETORNO (CODIGO_EMPRESA, SEQUENCIAL_PRODUTO);

-- FORMATO_NUMERO_CAIXA is a number format for new box numbers. IMPRIME_EMPRESA = 1 appends the
-- line factory code to them (and makes barcodes carry it after the box number).
CREATE TABLE NORDA_PCP.PARAMETRO_NUMERO_ETIQUETA (
    CODIGO_EMPRESA                  NUMBER(10)      NOT NULL,
    FORMATO_NUMERO_CAIXA            VARCHAR2(30),
    IMPRIME_EMPRESA                 NUMBER(1),
    CONSTRAINT PK_PARAMETRO_NUMERO_ETIQUETA PRIMARY KEY (CODIGO_EMPRESA),
    CONSTRAINT FK_PARAM_NUM_ETQ_EMPRESA FOREIGN KEY (CODIGO_EMPRESA)
        REFERENCES NORDA_FIS.EMPRESA (CODIGO_EMPRESA)
);
COMMENT ON TABLE NORDA_PCP.PARAMETRO_NUMERO_ETIQUETA IS 'How box numbers are formed, per company';

-- A barcode layout, identified by the total length of the barcodes it cuts (CAMPO_CHAVE): the
-- length alone selects the layout, so there is one layout per length.
CREATE TABLE NORDA_PCP.PARAMETRO_CODIGO_BARRAS (
    ID_PARAMETRO_CODIGO_BARRAS      NUMBER(10)      NOT NULL,
    CAMPO_CHAVE                     NUMBER          NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_PARAMETRO_CODIGO_BARRAS PRIMARY KEY (ID_PARAMETRO_CODIGO_BARRAS)
);
COMMENT ON TABLE NORDA_PCP.PARAMETRO_CODIGO_BARRAS IS 'Barcode layouts of box labels, one per barcode length';
CREATE UNIQUE INDEX NORDA_PCP.UX_PARAM_COD_BARRAS_CHAVE ON NORDA_PCP.PARAMETRO_CODIGO_BARRAS (CAMPO_CHAVE);

-- One field of a barcode layout: COLUNA_RELACIONADA names it (NUMERO_CAIXA, CODIGO_FABRICA, ...),
-- POSICAO is its 1-based start and QTD_DIGITOS its length.
CREATE TABLE NORDA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (
    ID_ITEM_PARAM_CODIGO_BARRAS     NUMBER(10)      NOT NULL,
    ID_PARAMETRO_CODIGO_BARRAS      NUMBER(10)      NOT NULL,
    COLUNA_RELACIONADA              VARCHAR2(30),
    POSICAO                         NUMBER,
    QTD_DIGITOS                     NUMBER,
    CONSTRAINT PK_ITEM_PARAM_CODIGO_BARRAS PRIMARY KEY (ID_ITEM_PARAM_CODIGO_BARRAS),
    CONSTRAINT FK_ITEM_PARAM_COD_BARRAS FOREIGN KEY (ID_PARAMETRO_CODIGO_BARRAS)
        REFERENCES NORDA_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS)
);
COMMENT ON TABLE NORDA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS IS 'Fields of a barcode layout: name, start position and number of digits';
CREATE INDEX NORDA_PCP.IX_ITEM_PARAM_COD_BARRAS
    ON NORDA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, COLUNA_RELACIONADA);

-- ---------------------------------------------------------------------------------------------
-- Workstation peripherals
-- ---------------------------------------------------------------------------------------------

CREATE TABLE NORDA_PCP.BALANCA (
    ID_BALANCA                      NUMBER(10)      NOT NULL,
    NOME_MODELO_BALANCA             VARCHAR2(60),
    ROTINA                          VARCHAR2(10),
    FORMA_ENVIO_PESO                NUMBER,
    POSICAO_INICIO_SEQ_PESAGEM      NUMBER,
    TAMANHO_SEQ_PESAGEM             NUMBER,
    CONSTRAINT PK_BALANCA PRIMARY KEY (ID_BALANCA)
);
COMMENT ON TABLE NORDA_PCP.BALANCA IS 'Scale models with their reading routine (G = generic) and frame defaults';

-- One row per company and workstation (ESTACAO, the upper-case terminal name): the default scale
-- settings and every reader, pH meter, classification device and label printer setting.
-- Parities are texts (NENHUM, PAR, IMPAR, MARCA, ESPACO), flow controls too (NENHUM, HARDWARE,
-- SOFTWARE). TIPO_LEITOR 'S' is a serial reader. RESOLUCAO_IMPRESSORA_ZEBRA: '1' 203 dpi,
-- '2' 300 dpi, '3' 600 dpi. INICIO_STRING and FIM_STRING are character codes.
CREATE TABLE NORDA_PCP.PARAMETRO_BALANCA (
    ID_PARAMETRO_BALANCA            NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10)      NOT NULL,
    ESTACAO                         VARCHAR2(60)    NOT NULL,
    BALANCA                         VARCHAR2(60),
    PORTA                           VARCHAR2(100),
    SLEEP                           NUMBER,
    ARMAZENA_BUFFER                 NUMBER(1),
    CARACTER_ESTAB                  VARCHAR2(5),
    CARACTER_ZERADA                 VARCHAR2(5),
    MASCARA_STRING_PESO             VARCHAR2(30),
    UTILIZA_ESTABILIZACAO_BALANCA   NUMBER(1),
    UTILIZA_ESTABILIZACAO_BALANCAO  NUMBER(1),
    CASAS_DECIMAIS_ARREDONDA_PESO   NUMBER,
    TAMANHO_STRING                  NUMBER,
    NUMERO_DECIMAIS                 NUMBER,
    INICIO_STRING                   NUMBER,
    FIM_STRING                      NUMBER,
    POSICOES_PESO                   NUMBER,
    POSICOES_ESTAB                  NUMBER,
    QUANTIDADE_VERIFICACAO_PESO     NUMBER,
    VARIACAO_VERIFICACAO_PESO       NUMBER,
    BITS_SEGUNDOS                   NUMBER,
    BITS_DADOS                      NUMBER,
    BITS_PARADA                     NUMBER(3,1),
    PARIDADE                        VARCHAR2(20),
    CONTROLE_FLUXO                  VARCHAR2(20),
    INTERVALO_PESO                  NUMBER,
    TERMINAL_SEM_PORTA_SERIAL       NUMBER(1),
    TERMINAL_DIF                    NUMBER(1),
    TROCAR_PROD_BALANCA_ZERADA      NUMBER(1),
    PORTA_LEITOR                    VARCHAR2(100),
    TIPO_LEITOR                     CHAR(1),
    STRING_INICIO_LEITOR            VARCHAR2(20),
    STRING_FIM_LEITOR               VARCHAR2(20),
    BITS_SEGUNDOS_LEITOR            NUMBER,
    BITS_DADOS_LEITOR               NUMBER,
    BITS_PARADA_LEITOR              NUMBER(3,1),
    PARIDADE_LEITOR                 VARCHAR2(20),
    CONTROLE_FLUXO_LEITOR           VARCHAR2(20),
    ENVIAR_FEEDBACK_LEITOR_SERIAL   NUMBER(1),
    ATIVA_LEITOR_2                  NUMBER(1),
    PORTA_LEITOR_2                  VARCHAR2(100),
    TIPO_LEITOR_2                   CHAR(1),
    STRING_INICIO_LEITOR_2          VARCHAR2(20),
    STRING_FIM_LEITOR_2             VARCHAR2(20),
    TAMANHO_STRING_LEITOR_2         NUMBER,
    BITS_SEGUNDOS_LEITOR_2          NUMBER,
    BITS_DADOS_LEITOR_2             NUMBER,
    BITS_PARADA_LEITOR_2            NUMBER(3,1),
    PARIDADE_LEITOR_2               VARCHAR2(20),
    CONTROLE_FLUXO_LEITOR_2         VARCHAR2(20),
    ENV_FEEDBACK_LEITOR_SERIAL_2    NUMBER(1),
    UTILIZA_LEITOR_PH               NUMBER(1),
    PORTA_LEITOR_PH                 VARCHAR2(100),
    TIPO_LEITOR_PH                  CHAR(1),
    STRING_INICIO_LEITOR_PH         VARCHAR2(20),
    STRING_FIM_LEITOR_PH            VARCHAR2(20),
    BITS_SEGUNDOS_LEITOR_PH         NUMBER,
    BITS_DADOS_LEITOR_PH            NUMBER,
    BITS_PARADA_LEITOR_PH           NUMBER(3,1),
    PARIDADE_LEITOR_PH              VARCHAR2(20),
    CONTROLE_FLUXO_LEITOR_PH        VARCHAR2(20),
    TAMANHO_MEDICAO_PH              NUMBER,
    POSICAO_INICIO_MEDICAO_PH       NUMBER,
    NUMERO_DECIMAIS_MEDICAO_PH      NUMBER,
    USA_SPOOL_IMPRESSAO_ETIQUETA    NUMBER(1),
    UTILIZA_RFID                    NUMBER(1),
    EQUIP_CLAS_UTILIZA              NUMBER(1),
    EQUIP_CLAS_CONFIRMACAO_AUTO     NUMBER(1),
    EQUIP_CLAS_CARC_INI_STR         VARCHAR2(20),
    EQUIP_CLAS_CARC_FIM_STR         VARCHAR2(20),
    EQUIP_CLAS_PORTA                VARCHAR2(100),
    EQUIP_CLAS_BITS_SEGUNDOS        NUMBER,
    EQUIP_CLAS_BITS_DADOS           NUMBER,
    EQUIP_CLAS_BITS_PARADA          NUMBER(3,1),
    EQUIP_CLAS_PARIDADE             VARCHAR2(20),
    EQUIP_CLAS_CONTROLE_FLUXO       VARCHAR2(20),
    EQUIP_CLAS_INICIO_TOUCINHO      NUMBER,
    EQUIP_CLAS_TAMANHO_TOUCINHO     NUMBER,
    EQUIP_CLAS_INICIO_LOMBO         NUMBER,
    EQUIP_CLAS_TAMANHO_LOMBO        NUMBER,
    EQUIP_CLAS_INICIO_PCM           NUMBER,
    EQUIP_CLAS_TAMANHO_PCM          NUMBER,
    PORTA_IMPRESSORA_1              VARCHAR2(100),
    PORTA_IMPRESSORA_2              VARCHAR2(100),
    RESOLUCAO_IMPRESSORA_ZEBRA      CHAR(1),
    CONSTRAINT PK_PARAMETRO_BALANCA PRIMARY KEY (ID_PARAMETRO_BALANCA),
    CONSTRAINT FK_PARAMETRO_BALANCA_EMPRESA FOREIGN KEY (CODIGO_EMPRESA)
        REFERENCES NORDA_FIS.EMPRESA (CODIGO_EMPRESA)
);
COMMENT ON TABLE NORDA_PCP.PARAMETRO_BALANCA IS 'Peripheral settings of a workstation (scale, readers, pH meter, classifier, printers) per company';
CREATE UNIQUE INDEX NORDA_PCP.UX_PARAMETRO_BALANCA_ESTACAO
    ON NORDA_PCP.PARAMETRO_BALANCA (CODIGO_EMPRESA, ESTACAO);

-- A scale of a workstation (PADRAO = 1 for the default one). Columns that repeat those of the
-- workstation override them when not null. The others hold only for the item.
-- COMUNICACAO 'S' serial, 'I' network (IP, IP_PORTA).
CREATE TABLE NORDA_PCP.PARAMETRO_BALANCA_ITEM (
    ID_PARAMETRO_BALANCA_ITEM       NUMBER(10)      NOT NULL,
    ID_PARAMETRO_BALANCA            NUMBER(10)      NOT NULL,
    ID_BALANCA                      NUMBER(10),
    PADRAO                          NUMBER(1),
    COMUNICACAO                     CHAR(1),
    IP                              VARCHAR2(60),
    IP_PORTA                        NUMBER,
    DETECTAR_PORTA_SERIAL           NUMBER(1),
    PORTA                           VARCHAR2(100),
    SLEEP                           NUMBER,
    ARMAZENA_BUFFER                 NUMBER(1),
    TAMANHO_BUFFER                  NUMBER,
    CARACTER_ESTAB                  VARCHAR2(5),
    CARACTER_ZERADA                 VARCHAR2(5),
    MASCARA_STRING_PESO             VARCHAR2(30),
    UTILIZA_ESTABILIZACAO_BALANCA   NUMBER(1),
    CASAS_DECIMAIS_ARREDONDA_PESO   NUMBER,
    TAMANHO_STRING                  NUMBER,
    NUMERO_DECIMAIS                 NUMBER,
    INICIO_STRING                   NUMBER,
    FIM_STRING                      NUMBER,
    POSICOES_PESO                   NUMBER,
    POSICOES_ESTAB                  NUMBER,
    QUANTIDADE_VERIFICACAO_PESO     NUMBER,
    VARIACAO_VERIFICACAO_PESO       NUMBER,
    BITS_SEGUNDOS                   NUMBER,
    BITS_DADOS                      NUMBER,
    BITS_PARADA                     NUMBER(3,1),
    PARIDADE                        VARCHAR2(20),
    CONTROLE_FLUXO                  VARCHAR2(20),
    INTERVALO_PESO                  NUMBER,
    FORMA_ENVIO_PESO                NUMBER,
    POSICAO_INICIO_SEQ_PESAGEM      NUMBER,
    TAMANHO_SEQ_PESAGEM             NUMBER,
    COMANDO_LEITURA_BALANCA         NUMBER,
    PROTOCOLO_CAPTURA_PESO          NUMBER,
    CONSTRAINT PK_PARAMETRO_BALANCA_ITEM PRIMARY KEY (ID_PARAMETRO_BALANCA_ITEM),
    CONSTRAINT FK_PARAM_BAL_ITEM_PARAM FOREIGN KEY (ID_PARAMETRO_BALANCA)
        REFERENCES NORDA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA),
    CONSTRAINT FK_PARAM_BAL_ITEM_BALANCA FOREIGN KEY (ID_BALANCA)
        REFERENCES NORDA_PCP.BALANCA (ID_BALANCA)
);
COMMENT ON TABLE NORDA_PCP.PARAMETRO_BALANCA_ITEM IS 'Scales of a workstation, with per-scale overrides of the workstation settings';
CREATE INDEX NORDA_PCP.IX_PARAM_BAL_ITEM_PARAM ON NORDA_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA);

-- ---------------------------------------------------------------------------------------------
-- Product structure and production lines
-- ---------------------------------------------------------------------------------------------

CREATE TABLE NORDA_PCP.FAMILIA (
    ID_FAMILIA                      NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_FAMILIA PRIMARY KEY (ID_FAMILIA)
);
COMMENT ON TABLE NORDA_PCP.FAMILIA IS 'Product families';

CREATE TABLE NORDA_PCP.GRUPO (
    ID_GRUPO                        NUMBER(10)      NOT NULL,
    ID_FAMILIA                      NUMBER(10),
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_GRUPO PRIMARY KEY (ID_GRUPO),
    CONSTRAINT FK_GRUPO_FAMILIA FOREIGN KEY (ID_FAMILIA)
        REFERENCES NORDA_PCP.FAMILIA (ID_FAMILIA)
);
COMMENT ON TABLE NORDA_PCP.GRUPO IS 'Product groups within a family';

CREATE TABLE NORDA_PCP.GRUPO_MATERIA_PRIMA (
    ID_GRUPO_MATERIA_PRIMA          NUMBER(10)      NOT NULL,
    ID_GRUPO                        NUMBER(10)      NOT NULL,
    CODIGO_MATERIAL                 NUMBER(10),
    CONSTRAINT PK_GRUPO_MATERIA_PRIMA PRIMARY KEY (ID_GRUPO_MATERIA_PRIMA),
    CONSTRAINT FK_GRUPO_MP_GRUPO FOREIGN KEY (ID_GRUPO)
        REFERENCES NORDA_PCP.GRUPO (ID_GRUPO)
);
COMMENT ON TABLE NORDA_PCP.GRUPO_MATERIA_PRIMA IS 'Raw materials that the products of a group are made from';
CREATE INDEX NORDA_PCP.IX_GRUPO_MP_GRUPO ON NORDA_PCP.GRUPO_MATERIA_PRIMA (ID_GRUPO);

CREATE TABLE NORDA_PCP.FAMILIA_MATERIA_PRIMA (
    ID_FAMILIA_MATERIA_PRIMA        NUMBER(10)      NOT NULL,
    ID_FAMILIA                      NUMBER(10)      NOT NULL,
    CODIGO_MATERIAL                 NUMBER(10),
    CONSTRAINT PK_FAMILIA_MATERIA_PRIMA PRIMARY KEY (ID_FAMILIA_MATERIA_PRIMA),
    CONSTRAINT FK_FAMILIA_MP_FAMILIA FOREIGN KEY (ID_FAMILIA)
        REFERENCES NORDA_PCP.FAMILIA (ID_FAMILIA)
);
COMMENT ON TABLE NORDA_PCP.FAMILIA_MATERIA_PRIMA IS 'Raw materials of a family, the yield parameter of its products';
CREATE INDEX NORDA_PCP.IX_FAMILIA_MP_FAMILIA ON NORDA_PCP.FAMILIA_MATERIA_PRIMA (ID_FAMILIA);

-- The groups whose output is counted together with the product SEQUENCIAL_PRODUTO when pieces
-- are traced back to the raw material.
CREATE TABLE NORDA_PCP.FAMILIA_COMPOSICAO_PRODUTO (
    ID_FAMILIA_COMPOSICAO_PRODUTO   NUMBER(10)      NOT NULL,
    SEQUENCIAL_PRODUTO              NUMBER(10)      NOT NULL,
    ID_GRUPO                        NUMBER(10)      NOT NULL,
    CONSTRAINT PK_FAMILIA_COMPOSICAO_PRODUTO PRIMARY KEY (ID_FAMILIA_COMPOSICAO_PRODUTO)
);
COMMENT ON TABLE NORDA_PCP.FAMILIA_COMPOSICAO_PRODUTO IS 'Groups that make up the composition of a product for piece traceability';
CREATE INDEX NORDA_PCP.IX_FAM_COMPOSICAO_PRODUTO ON NORDA_PCP.FAMILIA_COMPOSICAO_PRODUTO (SEQUENCIAL_PRODUTO);
CREATE INDEX NORDA_PCP.IX_FAM_COMPOSICAO_GRUPO ON NORDA_PCP.FAMILIA_COMPOSICAO_PRODUTO (ID_GRUPO);

CREATE TABLE NORDA_PCP.PROCESSO (
    ID_PROCESSO                     NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_PROCESSO PRIMARY KEY (ID_PROCESSO)
);
COMMENT ON TABLE NORDA_PCP.PROCESSO IS 'Production processes (steps) that lines may run';

-- TIPO_PROCESSO 'T', 'D' (boning), 'M' (slaughter), ... CODIGO_FABRICA is the factory code
-- printed in box numbers and barcodes (digits, kept as text). Flags are 1 = yes.
CREATE TABLE NORDA_PCP.LINHA_PRODUCAO (
    ID_LINHA_PRODUCAO               NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    DESCRICAO                       VARCHAR2(100),
    TIPO_PROCESSO                   CHAR(1),
    CODIGO_ALMOXARIFADO_PRODUCAO    NUMBER(10),
    CODIGO_FABRICA                  VARCHAR2(10),
    DESATIVAR_CONTROLE_PC_PRODUZ    NUMBER(1),
    PERMITE_SELECIONAR_OP           NUMBER(1),
    LOTE_ABATE_ETIQUETA_OP_DESTINO  NUMBER(1),
    INFORMAR_QTDE_PECAS             NUMBER(1),
    POSSUI_ETAPAS_PRODUCAO          NUMBER(1),
    LOCALIZA_OP_SAID_PROD_CODBARRA  NUMBER(1),
    IDENTIFICA_PRODUTO_PRODUZIR     NUMBER(1),
    PERMITE_ALT_DT_IMPRES_SD_PRD    NUMBER(1),
    ID_LAYOUT_ETQ_ENTRADA_DESOSSA   NUMBER(10),
    UTILIZA_ESTEIRA_AUTOMATIZADA    NUMBER(1),
    CONSTRAINT PK_LINHA_PRODUCAO PRIMARY KEY (ID_LINHA_PRODUCAO)
);
COMMENT ON TABLE NORDA_PCP.LINHA_PRODUCAO IS 'Production lines: company, process type, factory code and station behaviour';

-- PESAGEM_ENTRADA and PESAGEM_SAIDA: 'A' automatic, 'M' manual weighing. Processes of a line
-- with the same AGRUPAR are sibling steps.
CREATE TABLE NORDA_PCP.LINHA_PRODUCAO_PROCESSO (
    ID_LINHA_PRODUCAO_PROCESSO      NUMBER(10)      NOT NULL,
    ID_LINHA_PRODUCAO               NUMBER(10)      NOT NULL,
    ID_PROCESSO                     NUMBER(10)      NOT NULL,
    SEQUENCIA                       NUMBER,
    PESAGEM_ENTRADA                 CHAR(1),
    PESAGEM_SAIDA                   CHAR(1),
    AGRUPAR                         VARCHAR2(20),
    IMPRIMIR_ETIQUETA               NUMBER(1),
    CODIGO_ALMOXARIFADO             NUMBER(10),
    CONSTRAINT PK_LINHA_PRODUCAO_PROCESSO PRIMARY KEY (ID_LINHA_PRODUCAO_PROCESSO),
    CONSTRAINT FK_LINHA_PROC_LINHA FOREIGN KEY (ID_LINHA_PRODUCAO)
        REFERENCES NORDA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO),
    CONSTRAINT FK_LINHA_PROC_PROCESSO FOREIGN KEY (ID_PROCESSO)
        REFERENCES NORDA_PCP.PROCESSO (ID_PROCESSO)
);
COMMENT ON TABLE NORDA_PCP.LINHA_PRODUCAO_PROCESSO IS 'Processes run on a production line, in SEQUENCIA, with their weighing and label rules';
CREATE INDEX NORDA_PCP.IX_LINHA_PROC_LINHA
    ON NORDA_PCP.LINHA_PRODUCAO_PROCESSO (ID_LINHA_PRODUCAO, ID_PROCESSO);

-- ---------------------------------------------------------------------------------------------
-- Production orders and lots
-- ---------------------------------------------------------------------------------------------

CREATE TABLE NORDA_PCP.PARAMETRO_LOTE (
    ID_PARAMETRO_LOTE               NUMBER(10)      NOT NULL,
    NUMERO_LOTE                     NUMBER,
    DESCRICAO                       VARCHAR2(100),
    ORIGEM                          VARCHAR2(2),
    CONSTRAINT PK_PARAMETRO_LOTE PRIMARY KEY (ID_PARAMETRO_LOTE)
);
COMMENT ON TABLE NORDA_PCP.PARAMETRO_LOTE IS 'Production lots, known to operators by their number';
CREATE INDEX NORDA_PCP.IX_PARAMETRO_LOTE_NUMERO ON NORDA_PCP.PARAMETRO_LOTE (NUMERO_LOTE);

-- A production order (OP). DATA_PROGRAMACAO is the day it is programmed for.
CREATE TABLE NORDA_PCP.TABELA_PCP (
    ID_TABELA_PCP                   NUMBER(10)      NOT NULL,
    CODIGO_EMPRESA                  NUMBER(10),
    DESCRICAO                       VARCHAR2(100),
    DATA_PROGRAMACAO                DATE,
    ORIGEM                          VARCHAR2(2),
    ID_LINHA_PRODUCAO               NUMBER(10),
    ID_FAMILIA                      NUMBER(10),
    ID_PARAMETRO_LOTE               NUMBER(10),
    CONSTRAINT PK_TABELA_PCP PRIMARY KEY (ID_TABELA_PCP)
);
COMMENT ON TABLE NORDA_PCP.TABELA_PCP IS 'Production orders: company, programming date, line, family and lot';

-- An item (product) of a production order. SITUACAO: 'A' active, 'P' paused, 'C' concluded.
-- QUANTIDADE_PRODUZIR is the planned quantity, TOLERANCIA the accepted excess in percent. The
-- layouts are the ones the labels of the item print with.
CREATE TABLE NORDA_PCP.ITEM_TABELA_PCP (
    ID_ITEM_TABELA_PCP              NUMBER(10)      NOT NULL,
    ID_TABELA_PCP                   NUMBER(10)      NOT NULL,
    SEQUENCIAL_PRODUTO              NUMBER(10),
    ID_ORDEM_VENDA                  NUMBER(10),
    SITUACAO                        CHAR(1),
    QUANTIDADE_PRODUZIR             NUMBER,
    QUANTIDADE_PRODUZIDA            NUMBER,
    TOLERANCIA                      NUMBER(7,2),
    FATOR_RASTREABILIDADE_DESOSSA   NUMBER,
    ID_IDIOMA                       NUMBER(10),
    ID_LAYOUT_EXP                   NUMBER(10),
    ID_LAYOUT_EXP_SECUNDARIO        NUMBER(10),
    ID_LAYOUT_EXP_REPROCESSO        NUMBER(10),
    ID_LAYOUT_ETIQUETA_PALLET       NUMBER(10),
    IMPRIME_DATA_PRODUCAO           NUMBER(1),
    DATA_ETIQUETA                   DATE,
    CONSTRAINT PK_ITEM_TABELA_PCP PRIMARY KEY (ID_ITEM_TABELA_PCP),
    CONSTRAINT FK_ITEM_TABELA_PCP_TABELA FOREIGN KEY (ID_TABELA_PCP)
        REFERENCES NORDA_PCP.TABELA_PCP (ID_TABELA_PCP)
);
COMMENT ON TABLE NORDA_PCP.ITEM_TABELA_PCP IS 'Products of a production order with their state, quantities and label layouts';
CREATE INDEX NORDA_PCP.IX_ITEM_TABELA_PCP_TABELA
    ON NORDA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, SEQUENCIAL_PRODUTO);

-- The shop floor orders of a production order (one per line or raw material), which boning
-- weighings and returns are booked against.
CREATE TABLE NORDA_PCP.ORDEM_PRODUCAO (
    ID_ORDEM_PRODUCAO               NUMBER(10)      NOT NULL,
    ID_TABELA_PCP                   NUMBER(10)      NOT NULL,
    ID_LINHA_PRODUCAO               NUMBER(10),
    SEQUENCIAL_PRODUTO              NUMBER(10),
    CONSTRAINT PK_ORDEM_PRODUCAO PRIMARY KEY (ID_ORDEM_PRODUCAO),
    CONSTRAINT FK_ORDEM_PRODUCAO_TABELA FOREIGN KEY (ID_TABELA_PCP)
        REFERENCES NORDA_PCP.TABELA_PCP (ID_TABELA_PCP)
);
COMMENT ON TABLE NORDA_PCP.ORDEM_PRODUCAO IS 'Shop floor orders of a production order, per line and product';
CREATE INDEX NORDA_PCP.IX_ORDEM_PRODUCAO_TABELA ON NORDA_PCP.ORDEM_PRODUCAO (ID_TABELA_PCP);

-- The hours history of a production order as the production control books it: EVENTO 'I' the
-- order was started (or resumed after a pause), 'P' paused, 'F' finished. The latest event is the
-- order's state (PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP).
CREATE TABLE NORDA_PCP.HISTORICO_HORAS_TABELA_PCP (
    ID_HISTORICO_HORAS_TABELA_PCP   NUMBER(10)      NOT NULL,
    ID_TABELA_PCP                   NUMBER(10)      NOT NULL,
    EVENTO                          CHAR(1)         NOT NULL,
    DATA_HORA                       DATE            NOT NULL,
    USUARIO                         VARCHAR2(30),
    CONSTRAINT PK_HISTORICO_HORAS_TABELA_PCP PRIMARY KEY (ID_HISTORICO_HORAS_TABELA_PCP),
    CONSTRAINT FK_HIST_HORAS_TABELA_PCP FOREIGN KEY (ID_TABELA_PCP)
        REFERENCES NORDA_PCP.TABELA_PCP (ID_TABELA_PCP)
);
COMMENT ON TABLE NORDA_PCP.HISTORICO_HORAS_TABELA_PCP IS 'Start, pause and finish events of production orders booked by the production control';
CREATE INDEX NORDA_PCP.IX_HIST_HORAS_TABELA_PCP
    ON NORDA_PCP.HISTORICO_HORAS_TABELA_PCP (ID_TABELA_PCP, DATA_HORA);
CREATE SEQUENCE NORDA_PCP.SQ_HISTORICO_HORAS_TABELA_PCP START WITH 1;

-- ---------------------------------------------------------------------------------------------
-- Pallets
-- ---------------------------------------------------------------------------------------------

CREATE TABLE NORDA_PCP.CONTRATO (
    ID_CONTRATO                     NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_CONTRATO PRIMARY KEY (ID_CONTRATO)
);
COMMENT ON TABLE NORDA_PCP.CONTRATO IS 'Production contracts that a pallet may be built for';

-- SITUACAO 'I' incomplete, 'A' open, 'C' complete, 'E' closed. TIPO 'N' product pallet (one
-- product), 'M' mixed pallet. ORIGEM 'E' built in the pallet windows, 'P' from production,
-- 'R' from reception. A pallet is stored while ID_ENDERECO_ALMOXARIFADO is set. Its boxes are the
-- LOTE_ENTRADA rows with its ID_PALLET. PESO is kept by the pallet package.
CREATE TABLE NORDA_PCP.PALLET (
    ID_PALLET                       NUMBER(10)      NOT NULL,
    SITUACAO                        CHAR(1)         NOT NULL,
    TIPO                            CHAR(1)         NOT NULL,
    ORIGEM                          CHAR(1)         NOT NULL,
    DATA_ABERTURA                   DATE            NOT NULL,
    USUARIO_ABERTURA                VARCHAR2(30),
    NOME_TERMINAL                   VARCHAR2(60),
    SEQUENCIAL_PRODUTO              NUMBER(10),
    CODIGO_CLIENTE                  NUMBER(10),
    ID_ORDEM_VENDA                  NUMBER(10),
    ID_CONTRATO                     NUMBER(10),
    ID_DESTINO_ABATE                NUMBER(10),
    ID_CAMARA                       NUMBER(10),
    ID_ENDERECO_ALMOXARIFADO        NUMBER(10),
    QUANTIDADE_MINIMA               NUMBER,
    PESO                            NUMBER(15,3),
    DESMONTAR_AUTOMATICO            NUMBER(1),
    TARA_PALLET                     NUMBER(15,3),
    TARA_RACK                       NUMBER(15,3),
    TARA_STRECH                     NUMBER(15,3),
    TARA_CANTONEIRA                 NUMBER(15,3),
    DATA_ENCERRAMENTO               DATE,
    CONSTRAINT PK_PALLET PRIMARY KEY (ID_PALLET),
    CONSTRAINT FK_PALLET_CAMARA FOREIGN KEY (ID_CAMARA)
        REFERENCES NORDA_MAT.CAMARA (ID_CAMARA),
    CONSTRAINT FK_PALLET_ENDERECO FOREIGN KEY (ID_ENDERECO_ALMOXARIFADO)
        REFERENCES NORDA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO),
    CONSTRAINT FK_PALLET_DESTINO_ABATE FOREIGN KEY (ID_DESTINO_ABATE)
        REFERENCES NORDA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE)
);
COMMENT ON TABLE NORDA_PCP.PALLET IS 'Pallets built, closed, stored and dismantled on the shop floor';
CREATE INDEX NORDA_PCP.IX_PALLET_SITUACAO ON NORDA_PCP.PALLET (SITUACAO);
-- Capacity checks count the pallets at an address.
CREATE INDEX NORDA_PCP.IX_PALLET_ENDERECO ON NORDA_PCP.PALLET (ID_ENDERECO_ALMOXARIFADO);
CREATE SEQUENCE NORDA_PCP.SQ_PALLET START WITH 1;

-- ---------------------------------------------------------------------------------------------
-- Boxes
-- ---------------------------------------------------------------------------------------------

-- One row per box (lot entry). NUMERO_CAIXA is the label number. It is not unique: one label
-- number may have an entry tied to a shipped order besides its current one. Flags are 1 = yes:
-- CANCELADO, EXPEDIDO (shipped), ESTORNO (reversal), SEGUNDA_VIA (a second copy was printed),
-- LIBERADO (released for shipping, 0 = held back). PROCEDENCIA is the slaughter destination of the
-- box.
-- DATA_CRIACAO is the label date and USUARIO_CRIACAO the user who recorded it.
CREATE TABLE NORDA_PCP.LOTE_ENTRADA (
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    NUMERO_CAIXA                    VARCHAR2(30),
    SEQUENCIAL_PRODUTO              NUMBER(10)      NOT NULL,
    DATA_PRODUCAO                   DATE,
    DATA_VALIDADE                   DATE,
    DATA_IMPRESSA                   DATE,
    DATA_ABATE                      DATE,
    DATA_CONGELAMENTO               DATE,
    PESO                            NUMBER(15,3),
    QUANTIDADE                      NUMBER,
    TARA_TOTAL                      NUMBER(15,3),
    TARA_EMBALAGEM                  NUMBER(15,3),
    TARA_CAIXA                      NUMBER(15,3),
    PESO_PADRAO_REAL                NUMBER(15,3),
    QTDE_VARA                       NUMBER,
    TARA_TOTAL_VARA                 NUMBER(15,3),
    PESO_RECIPIENTE                 NUMBER(15,3),
    ID_RECIPIENTE_INDUSTRIAL        NUMBER(10),
    TIPO_EMBALAGEM                  NUMBER,
    TIPO_MOVIMENTO                  NUMBER(10),
    ESPECIE_MOVIMENTO               VARCHAR2(10),
    ID_PARAMETRO_LOTE               NUMBER(10),
    ID_TABELA_PCP                   NUMBER(10),
    ID_ITEM_TABELA_PCP              NUMBER(10),
    ID_LINHA_PRODUCAO               NUMBER(10),
    ID_LOCAL_PRODUCAO               NUMBER(10),
    ID_PROCESSO                     NUMBER(10),
    AGRUPARPROCESSO                 VARCHAR2(20),
    UTILIZA_PROCESSO_PRODUCAO       NUMBER(1),
    ID_IDIOMA                       NUMBER(10),
    ID_ORDEM_VENDA                  NUMBER(10),
    ID_PALLET                       NUMBER(10),
    CODIGO_ALMOXARIFADO             NUMBER(10),
    ID_CAMARA                       NUMBER(10),
    ID_ENDERECO_ALMOXARIFADO        NUMBER(10),
    CODIGO_SIF                      VARCHAR2(10),
    SEXO                            VARCHAR2(1),
    PROCEDENCIA                     NUMBER(10),
    NOME_TERMINAL                   VARCHAR2(60),
    PRODUCAO                        NUMBER(1),
    REIMPRESSAO                     NUMBER(1),
    REPROCESSAMENTO                 NUMBER(1)       DEFAULT 0,
    ID_LOTE_ANTERIOR                NUMBER(10),
    CANCELADO                       NUMBER(1)       DEFAULT 0,
    EXPEDIDO                        NUMBER(1)       DEFAULT 0,
    ESTORNO                         NUMBER(1)       DEFAULT 0,
    SEGUNDA_VIA                     NUMBER(1)       DEFAULT 0,
    LIBERADO                        NUMBER(1),
    ID_ITEM_PEDIDO_LOTE             NUMBER(10),
    ID_ITEM_RECEPCAO_PRODUTO        NUMBER(10),
    ID_ITEM_LOTE_DEVOLUCAO          NUMBER(10),
    ID_REQUISICAO_PRODUTO_ITEM      NUMBER(10),
    ID_RECEPCAO_ORIGEM              NUMBER(10),
    ID_RASTREIO_ORIGEM              NUMBER(10),
    DATA_CRIACAO                    DATE,
    USUARIO_CRIACAO                 VARCHAR2(30),
    CONSTRAINT PK_LOTE_ENTRADA PRIMARY KEY (ID_LOTE_ENTRADA)
);
COMMENT ON TABLE NORDA_PCP.LOTE_ENTRADA IS 'Boxes produced or received (lot entries), with their weights, dates, order, pallet and place';
CREATE INDEX NORDA_PCP.IX_LOTE_ENTRADA_NUMERO_CAIXA ON NORDA_PCP.LOTE_ENTRADA (NUMERO_CAIXA);
CREATE INDEX NORDA_PCP.IX_LOTE_ENTRADA_PALLET ON NORDA_PCP.LOTE_ENTRADA (ID_PALLET);
CREATE INDEX NORDA_PCP.IX_LOTE_ENTRADA_PRODUTO ON NORDA_PCP.LOTE_ENTRADA (SEQUENCIAL_PRODUTO);
CREATE INDEX NORDA_PCP.IX_LOTE_ENTRADA_TABELA_PCP ON NORDA_PCP.LOTE_ENTRADA (ID_TABELA_PCP);
CREATE INDEX NORDA_PCP.IX_LOTE_ENTRADA_CAMARA ON NORDA_PCP.LOTE_ENTRADA (ID_CAMARA);
CREATE INDEX NORDA_PCP.IX_LOTE_ENTRADA_ENDERECO ON NORDA_PCP.LOTE_ENTRADA (ID_ENDERECO_ALMOXARIFADO);
CREATE INDEX NORDA_PCP.IX_LOTE_ENTRADA_RASTREIO ON NORDA_PCP.LOTE_ENTRADA (ID_RASTREIO_ORIGEM);
CREATE SEQUENCE NORDA_PCP.SQ_LOTE_ENTRADA START WITH 1;
-- Box numbers are drawn from their own sequence, apart from the lot entry keys.
CREATE SEQUENCE NORDA_PCP.SQ_NUMERO_CAIXA START WITH 1;

-- One row per deleted box, written by the trigger on LOTE_ENTRADA. CANCELADA_IMPRESSAO is 1 when
-- the label thread deleted the box because its label failed (PKG_LOTE_ENTRADA.V_CANCELANDO_IMPRESSAO
-- was 1), with its reason in MOTIVO; 0 and no reason for a box deleted later by anyone else.
CREATE TABLE NORDA_PCP.ETIQUETA_CANCELADA (
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    NUMERO_CAIXA                    VARCHAR2(30),
    SEQUENCIAL_PRODUTO              NUMBER(10),
    PESO_LIQUIDO                    NUMBER(15,3),
    MOTIVO                          VARCHAR2(4000),
    CANCELADA_IMPRESSAO             NUMBER(1)       DEFAULT 0 NOT NULL,
    USUARIO                         VARCHAR2(30),
    DATA_CANCELAMENTO               DATE            NOT NULL
);
COMMENT ON TABLE NORDA_PCP.ETIQUETA_CANCELADA IS 'Box labels whose lot entry was deleted: by the failed printing of the label (with its reason) or later';
CREATE INDEX NORDA_PCP.IX_ETIQUETA_CANCELADA_LOTE ON NORDA_PCP.ETIQUETA_CANCELADA (ID_LOTE_ENTRADA);

-- Boxes a label run recorded whose label has not come out yet. The row is written with the box, in
-- its transaction, and removed once a label of the box came out or the box was undone, so it only
-- outlives its run when the run died (the process killed, the terminal off). The next label run on
-- the database resolves it: SITUACAO 'G' (nothing was sent yet) takes the box out of the record;
-- 'E' (its label was being sent) keeps the box and says so, as the label may have come out.
-- PROCESSO names the run's process (machine, boot, process id, start), so that a run on the same
-- machine can tell a dead run from a live one; MAQUINA is the machine's name, for the operator.
CREATE TABLE NORDA_PCP.ETIQUETA_PENDENTE (
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    NUMERO_CAIXA                    VARCHAR2(30),
    SITUACAO                        VARCHAR2(1)     NOT NULL,
    ESTACAO                         VARCHAR2(60),
    MAQUINA                         VARCHAR2(255),
    PROCESSO                        VARCHAR2(120),
    DATA_CRIACAO                    DATE            NOT NULL,
    CONSTRAINT PK_ETIQUETA_PENDENTE PRIMARY KEY (ID_LOTE_ENTRADA)
);
COMMENT ON TABLE NORDA_PCP.ETIQUETA_PENDENTE IS 'Recorded boxes whose label has not come out yet, resolved when their label run died';

CREATE TABLE NORDA_PCP.MOTIVO_ESTORNO_PRODUCAO (
    ID_MOTIVO_ESTORNO_PRODUCAO      NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_MOTIVO_ESTORNO_PRODUCAO PRIMARY KEY (ID_MOTIVO_ESTORNO_PRODUCAO)
);
COMMENT ON TABLE NORDA_PCP.MOTIVO_ESTORNO_PRODUCAO IS 'Reasons for reversing the production of a box';

-- A box taken out of LOTE_ENTRADA: reversed, excluded by a reception or return, or withdrawn
-- because its label could not be printed (MOTIVO_NAO_IMPRESSAO holds the reason text then).
-- The key is the box key it had in LOTE_ENTRADA.
CREATE TABLE NORDA_PCP.LOTE_ENTRADA_ESTORNO (
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    NUMERO_CAIXA                    VARCHAR2(30),
    SEQUENCIAL_PRODUTO              NUMBER(10),
    DATA_PRODUCAO                   DATE,
    DATA_VALIDADE                   DATE,
    DATA_IMPRESSA                   DATE,
    DATA_ABATE                      DATE,
    PESO                            NUMBER(15,3),
    QUANTIDADE                      NUMBER,
    TARA_TOTAL                      NUMBER(15,3),
    ID_PARAMETRO_LOTE               NUMBER(10),
    ID_TABELA_PCP                   NUMBER(10),
    ID_ITEM_TABELA_PCP              NUMBER(10),
    ID_LINHA_PRODUCAO               NUMBER(10),
    ID_PALLET                       NUMBER(10),
    CODIGO_ALMOXARIFADO             NUMBER(10),
    ID_CAMARA                       NUMBER(10),
    ID_ENDERECO_ALMOXARIFADO        NUMBER(10),
    CODIGO_SIF                      VARCHAR2(10),
    SEGUNDA_VIA                     NUMBER(1),
    CANCELADO                       NUMBER(1),
    ID_ITEM_RECEPCAO_PRODUTO        NUMBER(10),
    ID_ITEM_LOTE_DEVOLUCAO          NUMBER(10),
    ID_REQUISICAO_PRODUTO_ITEM      NUMBER(10),
    DATA_CRIACAO                    DATE,
    USUARIO_CRIACAO                 VARCHAR2(30),
    DATA_ESTORNO                    DATE,
    USUARIO_ESTORNO                 VARCHAR2(30),
    ID_MOTIVO_ESTORNO_PRODUCAO      NUMBER(10),
    MOTIVO_NAO_IMPRESSAO            VARCHAR2(4000),
    CONSTRAINT PK_LOTE_ENTRADA_ESTORNO PRIMARY KEY (ID_LOTE_ENTRADA)
);
COMMENT ON TABLE NORDA_PCP.LOTE_ENTRADA_ESTORNO IS 'Boxes removed from the lot entries (reversed, excluded or not printed), kept for their history';
CREATE INDEX NORDA_PCP.IX_LOTE_ENT_ESTORNO_NUMERO ON NORDA_PCP.LOTE_ENTRADA_ESTORNO (NUMERO_CAIXA);

CREATE TABLE NORDA_PCP.MOTIVO_BLOQUEIO_LOTE (
    ID_MOTIVO_BLOQUEIO_LOTE         NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_MOTIVO_BLOQUEIO_LOTE PRIMARY KEY (ID_MOTIVO_BLOQUEIO_LOTE)
);
COMMENT ON TABLE NORDA_PCP.MOTIVO_BLOQUEIO_LOTE IS 'Reasons for blocking or releasing produced boxes';

-- BLOQUEADO = 1 blocks the box, 0 releases it.
CREATE TABLE NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (
    ID_HIST_BLOQUEIO_LOTE_ENTRADA   NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    BLOQUEADO                       NUMBER(1),
    DATA_OPERACAO                   DATE,
    USUARIO                         VARCHAR2(30),
    CODIGO_SETOR                    NUMBER(10),
    ID_MOTIVO_BLOQUEIO_LOTE         NUMBER(10),
    CONSTRAINT PK_HIST_BLOQUEIO_LOTE_ENTRADA PRIMARY KEY (ID_HIST_BLOQUEIO_LOTE_ENTRADA)
);
COMMENT ON TABLE NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA IS 'History of blocks and releases of boxes, with the responsible sector and the reason';
CREATE INDEX NORDA_PCP.IX_HIST_BLOQ_LOTE_LOTE ON NORDA_PCP.HIST_BLOQUEIO_LOTE_ENTRADA (ID_LOTE_ENTRADA);

CREATE TABLE NORDA_PCP.MOTIVO_SEGUNDA_VIA (
    ID_MOTIVO_SEGUNDA_VIA           NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_MOTIVO_SEGUNDA_VIA PRIMARY KEY (ID_MOTIVO_SEGUNDA_VIA)
);
COMMENT ON TABLE NORDA_PCP.MOTIVO_SEGUNDA_VIA IS 'Reasons an operator may give for a second copy of a box label';

-- One row per second copy printed. The company limits how many a box may get. Rows carry no
-- natural key, so writers draw ID_SEGUNDA_VIA from SQ_SEGUNDA_VIA.
CREATE TABLE NORDA_PCP.SEGUNDA_VIA (
    ID_SEGUNDA_VIA                  NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    ID_MOTIVO_SEGUNDA_VIA           NUMBER(10),
    ESTACAO                         VARCHAR2(60),
    CONSTRAINT PK_SEGUNDA_VIA PRIMARY KEY (ID_SEGUNDA_VIA),
    CONSTRAINT FK_SEGUNDA_VIA_MOTIVO FOREIGN KEY (ID_MOTIVO_SEGUNDA_VIA)
        REFERENCES NORDA_PCP.MOTIVO_SEGUNDA_VIA (ID_MOTIVO_SEGUNDA_VIA)
);
COMMENT ON TABLE NORDA_PCP.SEGUNDA_VIA IS 'Second copies printed of box labels, with the reason and the workstation';
CREATE INDEX NORDA_PCP.IX_SEGUNDA_VIA_LOTE ON NORDA_PCP.SEGUNDA_VIA (ID_LOTE_ENTRADA);
CREATE SEQUENCE NORDA_PCP.SQ_SEGUNDA_VIA START WITH 1;

-- Pieces of a box that came from a slaughter lot. One row per box and lot.
CREATE TABLE NORDA_PCP.LOTE_ENTRADA_LOTE_ABATE (
    ID_LOTE_ENTRADA_LOTE_ABATE      NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    ID_LOTE_ABATE                   NUMBER(10)      NOT NULL,
    QUANTIDADE_PECA                 NUMBER,
    CONSTRAINT PK_LOTE_ENTRADA_LOTE_ABATE PRIMARY KEY (ID_LOTE_ENTRADA_LOTE_ABATE)
);
COMMENT ON TABLE NORDA_PCP.LOTE_ENTRADA_LOTE_ABATE IS 'Number of pieces of a box taken from each slaughter lot';
CREATE UNIQUE INDEX NORDA_PCP.UX_LOTE_ENT_LOTE_ABATE
    ON NORDA_PCP.LOTE_ENTRADA_LOTE_ABATE (ID_LOTE_ENTRADA, ID_LOTE_ABATE);
CREATE SEQUENCE NORDA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE START WITH 1;

-- A quarter (side quarter of a carcass) and the box it went into. BANDA is the carcass side
-- (1 or 2). ESTORNADO = 1 when the quarter was reversed.
CREATE TABLE NORDA_PCP.QUARTEIO (
    ID_QUARTEIO                     NUMBER(10)      NOT NULL,
    ID_REGISTRO_ABATE               NUMBER(10),
    ID_LOTE_ABATE                   NUMBER(10),
    ID_LOTE_ENTRADA                 NUMBER(10),
    ID_TABELA_PCP                   NUMBER(10),
    BANDA                           NUMBER(1),
    PESO                            NUMBER(15,3),
    ESTORNADO                       NUMBER(1),
    CONSTRAINT PK_QUARTEIO PRIMARY KEY (ID_QUARTEIO)
);
COMMENT ON TABLE NORDA_PCP.QUARTEIO IS 'Carcass quarters with their slaughter register and the box they went into';
CREATE INDEX NORDA_PCP.IX_QUARTEIO_LOTE_ENTRADA ON NORDA_PCP.QUARTEIO (ID_LOTE_ENTRADA);
CREATE INDEX NORDA_PCP.IX_QUARTEIO_TABELA_PCP ON NORDA_PCP.QUARTEIO (ID_TABELA_PCP);

-- A received raw material item whose production is traced: boxes produced from it point here
-- with LOTE_ENTRADA.ID_RASTREIO_ORIGEM. IGNORAR_RECEPCAO = 1 leaves it out of the balance.
CREATE TABLE NORDA_PCP.RECEPCAO_ITEM_RASTREADO (
    ID_RECEPCAO_ITEM_RASTREADO      NUMBER(10)      NOT NULL,
    ID_RECEPCAO_PRODUTO             NUMBER(10),
    SEQUENCIAL_PRODUTO              NUMBER(10),
    CODIGO_SIF                      VARCHAR2(10),
    IGNORAR_RECEPCAO                NUMBER(1),
    CONSTRAINT PK_RECEPCAO_ITEM_RASTREADO PRIMARY KEY (ID_RECEPCAO_ITEM_RASTREADO)
);
COMMENT ON TABLE NORDA_PCP.RECEPCAO_ITEM_RASTREADO IS 'Received raw material items whose production is traced back to them';

CREATE TABLE NORDA_PCP.ETIQUETA_INTERNA (
    ID_ETIQUETA_INTERNA             NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA                 NUMBER(10),
    CONSTRAINT PK_ETIQUETA_INTERNA PRIMARY KEY (ID_ETIQUETA_INTERNA)
);
COMMENT ON TABLE NORDA_PCP.ETIQUETA_INTERNA IS 'Internal labels (inner packs) and the box they were packed into';
CREATE INDEX NORDA_PCP.IX_ETIQUETA_INTERNA_LOTE ON NORDA_PCP.ETIQUETA_INTERNA (ID_LOTE_ENTRADA);

-- A box produced from a pre-label read on the line (STRING_PLC is the reading as the line
-- controller sent it). ORIGEM_AUTOMATICA = 0 for rows written by the label station.
CREATE TABLE NORDA_PCP.PRODUCAO_AUTOMATICA (
    ID_PRODUCAO_AUTOMATICA          NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    ID_LINHA_PRODUCAO               NUMBER(10),
    ID_PRE_ETIQUETA                 NUMBER(10),
    ID_TABELA_PCP                   NUMBER(10),
    DATA_PRODUCAO                   DATE,
    STRING_PLC                      VARCHAR2(200),
    MENSAGEM_ERRO                   VARCHAR2(4000),
    ORIGEM_AUTOMATICA               NUMBER(1),
    DATA_CRIACAO                    DATE            NOT NULL,
    USUARIO_CRIACAO                 VARCHAR2(30),
    CONSTRAINT PK_PRODUCAO_AUTOMATICA PRIMARY KEY (ID_PRODUCAO_AUTOMATICA)
);
COMMENT ON TABLE NORDA_PCP.PRODUCAO_AUTOMATICA IS 'Automatic production records linking pre-labels read on the line to boxes';
CREATE INDEX NORDA_PCP.IX_PRODUCAO_AUTOMATICA_LOTE ON NORDA_PCP.PRODUCAO_AUTOMATICA (ID_LOTE_ENTRADA);
CREATE SEQUENCE NORDA_PCP.SQ_PRODUCAO_AUTOMATICA START WITH 1;

-- Stock account of the boxes, written by the lot account package. TIPO_LANCAMENTO 'E' entry,
-- 'S' exit. ID_LOTE_ENTRADA_ORIGEM is the box that caused the movement.
CREATE TABLE NORDA_PCP.CONTA_CORRENTE_LOTE (
    ID_CONTA_CORRENTE_LOTE          NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA_ORIGEM          NUMBER(10),
    SEQUENCIAL_PRODUTO              NUMBER(10),
    CODIGO_ALMOXARIFADO             NUMBER(10),
    NUMERO_CAIXA                    VARCHAR2(30),
    DATA_PRODUCAO                   DATE,
    PESO                            NUMBER(15,3),
    QUANTIDADE                      NUMBER,
    TIPO_MOVIMENTO                  NUMBER(10),
    ESPECIE_MOVIMENTO               VARCHAR2(10),
    TIPO_LANCAMENTO                 CHAR(1),
    DATA_CRIACAO                    DATE,
    USUARIO_CRIACAO                 VARCHAR2(30),
    CONSTRAINT PK_CONTA_CORRENTE_LOTE PRIMARY KEY (ID_CONTA_CORRENTE_LOTE)
);
COMMENT ON TABLE NORDA_PCP.CONTA_CORRENTE_LOTE IS 'Stock account movements of the boxes (entries and exits per warehouse)';
CREATE INDEX NORDA_PCP.IX_CONTA_CORRENTE_LOTE_LOTE
    ON NORDA_PCP.CONTA_CORRENTE_LOTE (ID_LOTE_ENTRADA, DATA_CRIACAO);
CREATE SEQUENCE NORDA_PCP.SQ_CONTA_CORRENTE_LOTE START WITH 1;

-- ---------------------------------------------------------------------------------------------
-- Places: shelves and box addressing
-- ---------------------------------------------------------------------------------------------

-- A shelf of one product, or a loose shelf (SEQUENCIAL_PRODUTO null) for any product.
CREATE TABLE NORDA_PCP.PRATELEIRA (
    ID_PRATELEIRA                   NUMBER(10)      NOT NULL,
    NUMERO_PRATELEIRA               NUMBER,
    CORREDOR                        NUMBER,
    SEQUENCIAL_PRODUTO              NUMBER(10),
    CONSTRAINT PK_PRATELEIRA PRIMARY KEY (ID_PRATELEIRA)
);
COMMENT ON TABLE NORDA_PCP.PRATELEIRA IS 'Shelves of the production stock, per product or loose';
CREATE INDEX NORDA_PCP.IX_PRATELEIRA_PRODUTO ON NORDA_PCP.PRATELEIRA (SEQUENCIAL_PRODUTO);

-- A position on a shelf, filled in ORDEM. ID_LOTE_ENTRADA is the box in it (null = free).
CREATE TABLE NORDA_PCP.ITEM_PRATELEIRA (
    ID_ITEM_PRATELEIRA              NUMBER(10)      NOT NULL,
    ID_PRATELEIRA                   NUMBER(10)      NOT NULL,
    ORDEM                           NUMBER,
    ID_LOTE_ENTRADA                 NUMBER(10),
    CONSTRAINT PK_ITEM_PRATELEIRA PRIMARY KEY (ID_ITEM_PRATELEIRA),
    CONSTRAINT FK_ITEM_PRATELEIRA_PRAT FOREIGN KEY (ID_PRATELEIRA)
        REFERENCES NORDA_PCP.PRATELEIRA (ID_PRATELEIRA)
);
COMMENT ON TABLE NORDA_PCP.ITEM_PRATELEIRA IS 'Positions of a shelf and the box each one holds';
CREATE INDEX NORDA_PCP.IX_ITEM_PRATELEIRA_PRAT ON NORDA_PCP.ITEM_PRATELEIRA (ID_PRATELEIRA, ORDEM);
CREATE INDEX NORDA_PCP.IX_ITEM_PRATELEIRA_LOTE ON NORDA_PCP.ITEM_PRATELEIRA (ID_LOTE_ENTRADA);

-- One stay of a box at a chamber address: DATA_SAIDA is null while the box is still there.
CREATE TABLE NORDA_PCP.ENDERECAMENTO_CAIXA (
    ID_ENDERECAMENTO_CAIXA          NUMBER(10)      NOT NULL,
    ID_LOTE_ENTRADA                 NUMBER(10)      NOT NULL,
    ID_CAMARA                       NUMBER(10),
    ID_ENDERECO_ALMOXARIFADO        NUMBER(10),
    DATA_ENTRADA                    DATE,
    DATA_SAIDA                      DATE,
    USUARIO                         VARCHAR2(30),
    CONSTRAINT PK_ENDERECAMENTO_CAIXA PRIMARY KEY (ID_ENDERECAMENTO_CAIXA)
);
COMMENT ON TABLE NORDA_PCP.ENDERECAMENTO_CAIXA IS 'Movements of boxes through chambers and addresses (entry and exit)';
CREATE INDEX NORDA_PCP.IX_ENDERECAMENTO_CAIXA_LOTE ON NORDA_PCP.ENDERECAMENTO_CAIXA (ID_LOTE_ENTRADA);
CREATE INDEX NORDA_PCP.IX_ENDERECAMENTO_CAIXA_END
    ON NORDA_PCP.ENDERECAMENTO_CAIXA (ID_ENDERECO_ALMOXARIFADO, DATA_SAIDA);
CREATE SEQUENCE NORDA_PCP.SQ_ENDERECAMENTO_CAIXA START WITH 1;

-- ---------------------------------------------------------------------------------------------
-- Printer graphic packages
-- ---------------------------------------------------------------------------------------------

CREATE TABLE NORDA_PCP.PACOTE_GRF (
    ID_PACOTE_GRF                   NUMBER(10)      NOT NULL,
    DESCRICAO                       VARCHAR2(100),
    CONSTRAINT PK_PACOTE_GRF PRIMARY KEY (ID_PACOTE_GRF)
);
COMMENT ON TABLE NORDA_PCP.PACOTE_GRF IS 'Packages of printer graphic (GRF) files';

-- ARQUIVO holds the file as the printer takes it, sent unchanged.
CREATE TABLE NORDA_PCP.ARQUIVOS_GRF (
    ID_ARQUIVOS_GRF                 NUMBER(10)      NOT NULL,
    ID_PACOTE_GRF                   NUMBER(10)      NOT NULL,
    NOME_ARQUIVO                    VARCHAR2(200),
    ARQUIVO                         CLOB,
    CONSTRAINT PK_ARQUIVOS_GRF PRIMARY KEY (ID_ARQUIVOS_GRF),
    CONSTRAINT FK_ARQUIVOS_GRF_PACOTE FOREIGN KEY (ID_PACOTE_GRF)
        REFERENCES NORDA_PCP.PACOTE_GRF (ID_PACOTE_GRF)
);
COMMENT ON TABLE NORDA_PCP.ARQUIVOS_GRF IS 'Printer graphic files of a package, with their content';
CREATE INDEX NORDA_PCP.IX_ARQUIVOS_GRF_PACOTE ON NORDA_PCP.ARQUIVOS_GRF (ID_PACOTE_GRF);

-- Keeps the package description and file name as they were when sent.
CREATE TABLE NORDA_PCP.ARQUIVOS_GRF_IMPRESSAO (
    ID_ARQUIVOS_GRF_IMPRESSAO       NUMBER(10)      NOT NULL,
    ID_ARQUIVOS_GRF                 NUMBER(10)      NOT NULL,
    DESCRICAO_PACOTE                VARCHAR2(100),
    NOME_ARQUIVO                    VARCHAR2(200),
    DATA_IMPRESSAO                  DATE            NOT NULL,
    USUARIO_IMPRESSAO               VARCHAR2(30),
    ESTACAO_TRABALHO                VARCHAR2(60),
    PORTA_IMPRESSAO                 VARCHAR2(100),
    CONSTRAINT PK_ARQUIVOS_GRF_IMPRESSAO PRIMARY KEY (ID_ARQUIVOS_GRF_IMPRESSAO)
);
COMMENT ON TABLE NORDA_PCP.ARQUIVOS_GRF_IMPRESSAO IS 'Log of graphic files sent to label printers: when, by whom, from where, to which port';
CREATE INDEX NORDA_PCP.IX_ARQUIVOS_GRF_IMP_ARQUIVO ON NORDA_PCP.ARQUIVOS_GRF_IMPRESSAO (ID_ARQUIVOS_GRF);
CREATE SEQUENCE NORDA_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO START WITH 1;
